#include "features/graph/graph_rows.h"

#include "dispatch/command_binding.h"
#include "features/graph/graph_commands.h"
#include "features/graph/network_commands.h"

namespace quillory {
namespace {


}  // namespace

std::vector<CommandDefinition> graph_rows() {
  using enum EntityType;
  return {
      command<&get_shared_graph>("get_graph", {.reads = {Profile, Organization, Tag, Person,
                                                         Interaction, Project, Relationship}}),
      command<&get_ego_graph>(
          "get_ego_graph", {"nodeId", "depth"},
          {.reads = {Profile, Organization, Tag, Person, Interaction, Project, Relationship}}),
      command<&get_network_stats>("get_network_stats",
                                  {.reads = {Tag, Person, Interaction, Relationship}}),
      command<&get_bridge_people>("get_bridge_people", {.reads = {Person, Relationship}}),
  };
}

}  // namespace quillory
