#pragma once

// The graph commands. Each answer is built from one snapshot and one reading of the clock;
// the last graph drawn is kept while its snapshot and its persons' stale marks stay the same.
// Its nodes carry their places on the canvas; a graph drawn again for the same workspace
// service keeps the places of the nodes it had (features/graph/graph_layout.h).

#include <cstdint>
#include <string>

#include "base/result.h"
#include "features/graph/graph_data.h"
#include "model/document.h"
#include "records/last_contact.h"
#include "state/app_state.h"

namespace quillory {

// A person goes stale for the graph's "more than three months" toggle after 90 days
// without contact.
inline constexpr int64_t kGraphStaleSeconds = 90 * 86400;

// No contact with an instant, or the last one more than kGraphStaleSeconds before now.
bool is_stale_90d(const EntityDocument& person, const LastContactIndex& contacts);

Result<GraphData> get_graph(AppState& state);
// The same graph as get_graph, kept rather than copied: the command's answer.
Result<SharedGraphData> get_shared_graph(AppState& state);
// "图谱节点不存在。" (internal) when `node_id` names no node.
Result<GraphData> get_ego_graph(std::string node_id, int64_t depth, AppState& state);

}  // namespace quillory
