/*
 * Builds the graph feature's command rows: four read-only commands, each bound by
 * `command<&handler>` to its handler. Each row lists the argument names the command takes and the
 * entity types it reads. Only the two graph commands take arguments, and Writes is empty for all
 * four.
 */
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
      command<&get_graph_answer>(
          "get_graph", {"form"},
          Reads{Profile, Organization, Tag, Person, Interaction, Project, Relationship}, Writes{}),
      command<&get_ego_graph_answer>(
          "get_ego_graph", {"nodeId", "depth", "form"},
          Reads{Profile, Organization, Tag, Person, Interaction, Project, Relationship}, Writes{}),
      command<&get_network_stats>("get_network_stats",
                                  Reads{Tag, Person, Interaction, Relationship}, Writes{}),
      command<&get_bridge_people>("get_bridge_people", Reads{Person, Relationship}, Writes{}),
  };
}

}  // namespace quillory
