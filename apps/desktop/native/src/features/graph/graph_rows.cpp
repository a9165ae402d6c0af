#include "features/graph/graph_rows.h"

#include "dispatch/command_binding.h"
#include "features/graph/graph_commands.h"
#include "features/graph/network_commands.h"

namespace quillory {
namespace {


}  // namespace

std::vector<CommandDefinition> graph_rows() {
  return {
      command<&get_graph_answer>("get_graph", {"form"}),
      command<&get_ego_graph_answer>("get_ego_graph", {"nodeId", "depth", "form"}),
      command<&get_network_stats>("get_network_stats"),
      command<&get_bridge_people>("get_bridge_people"),
  };
}

}  // namespace quillory
