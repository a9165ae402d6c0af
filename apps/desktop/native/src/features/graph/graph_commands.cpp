#include "features/graph/graph_commands.h"

#include <utility>

#include "features/graph/ego_graph.h"
#include "features/graph/graph_builder.h"
#include "records/last_contact.h"
#include "records/local_time.h"
#include "records/record_index.h"

namespace quillory {

bool is_stale_90d(const EntityDocument& person, const LastContactIndex& contacts) {
  const std::optional<LastContact> last = contacts.of(person);
  if (!last || !last->instant) return true;
  const Timestamp& now = contacts.now();
  const Timestamp cutoff = Timestamp::from_unix(now.unix_seconds() - kGraphStaleSeconds, now.nanos);
  return *last->instant < cutoff;
}

Result<GraphData> get_graph(AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  const LastContactIndex contacts(records.value(), LocalTime::current());
  return build_graph(records.value(), [&](const EntityDocument& person) {
    return is_stale_90d(person, contacts);
  });
}

Result<GraphData> get_ego_graph(std::string node_id, int64_t depth, AppState& state) {
  Result<GraphData> graph = get_graph(state);
  if (!graph.ok()) return std::move(graph).error();
  return cut_ego_graph(std::move(graph).value(), node_id, depth);
}

}  // namespace quillory
