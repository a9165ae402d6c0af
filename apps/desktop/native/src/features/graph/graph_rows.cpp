#include "features/graph/graph_rows.h"

#include "dispatch/command_binding.h"
#include "dispatch/unbuilt.h"
#include "features/graph/network_commands.h"

namespace quillory {
namespace {

using unbuilt::Id;
using unbuilt::Text;
using unbuilt::kGraph;

}  // namespace

std::vector<CommandDefinition> graph_rows() {
  return {
      command<kGraph<>>("get_graph"),
      command<kGraph<Text, Id>>("get_ego_graph", {"nodeId", "depth"}),
      command<&get_network_stats>("get_network_stats"),
      command<&get_bridge_people>("get_bridge_people"),
  };
}

}  // namespace quillory
