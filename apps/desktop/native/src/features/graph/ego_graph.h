#pragma once

// The neighbourhood of one node: the nodes within one or two steps of it, and every edge
// of the whole graph between two of them. Nodes and edges are taken unchanged from the
// whole graph, degrees included.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "features/graph/graph_data.h"

namespace quillory {

inline constexpr std::string_view kGraphNodeNotFoundMessage = "图谱节点不存在。";

// The index of the node that the page names: by its UUID in any of the four forms, or as
// kind, "-" and numeric id ("person-123", the first such node). None when none matches.
std::optional<size_t> find_graph_node(const GraphData& graph, std::string_view node_id);

// Below 2 (zero and negative numbers included) is one step; 2 or more is two.
int64_t ego_depth(int64_t depth);

// "图谱节点不存在。" (internal) when the node cannot be found.
Result<GraphData> cut_ego_graph(const GraphData& graph, std::string_view node_id, int64_t depth);

}  // namespace quillory
