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
      command<&get_shared_graph>(
          "get_graph",
          Reads{Profile, Organization, Tag, Person, Interaction, Project, Relationship}, Writes{}),
      command<&get_ego_graph>(
          "get_ego_graph", {"nodeId", "depth"},
          Reads{Profile, Organization, Tag, Person, Interaction, Project, Relationship}, Writes{}),
      command<&get_network_stats>("get_network_stats",
                                  Reads{Tag, Person, Interaction, Relationship}, Writes{}),
      command<&get_bridge_people>("get_bridge_people", Reads{Person, Relationship}, Writes{}),
  };
}

}  // namespace quillory
