#pragma once

// The graph commands. Each answer is built from one snapshot and one reading of the clock;
// the last graph drawn is kept while its snapshot and its persons' stale marks stay the same.
// Its nodes carry their places on the canvas; a graph drawn again for the same workspace
// service keeps the places of the nodes it had (features/graph/graph_layout.h).

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.h"
#include "features/graph/graph_data.h"
#include "features/graph/graph_packing.h"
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
// "图谱节点不存在。" (internal) when `node_id` names no node.
Result<GraphData> get_ego_graph(std::string node_id, int64_t depth, AppState& state);

// The commands' answers: the same graphs, packed when `form` is "packed" (the graph screen
// asks so; see features/graph/graph_packing.h), else as their fields say. The whole graph
// is the one kept, not a copy of it.
Result<GraphAnswer> get_graph_answer(std::optional<std::string> form, AppState& state);
Result<GraphAnswer> get_ego_graph_answer(std::string node_id, int64_t depth,
                                         std::optional<std::string> form, AppState& state);

}  // namespace quillory
