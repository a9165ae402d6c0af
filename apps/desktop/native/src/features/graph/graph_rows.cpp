#include "features/graph/graph_rows.h"

#include "dispatch/command_binding.h"
#include "dispatch/unbuilt.h"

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
      command<kGraph<>>("get_network_stats"),
      command<kGraph<>>("get_bridge_people"),
  };
}

}  // namespace quillory
