#include "features/graph/graph_commands.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "features/graph/ego_graph.h"
#include "features/graph/graph_builder.h"
#include "features/graph/graph_layout.h"
#include "records/last_contact.h"
#include "records/local_time.h"
#include "records/record_index.h"

namespace quillory {
namespace {

// The graph of a snapshot depends on the clock only through the persons' stale marks.
// The last graph drawn is kept with the snapshot and the marks it was drawn with; a call
// that finds the same snapshot and the same marks takes it instead of drawing it again.
// A graph drawn anew continues the layout of the last one of the same workspace service,
// so that what did not change stays where the person saw it.
struct DrawnGraph {
  std::weak_ptr<const WorkspaceSnapshot> snapshot;
  std::weak_ptr<WorkspaceService> service;
  std::vector<bool> stale;  // one per person record, in snapshot order
  std::shared_ptr<const GraphData> graph;
};

// Whether two handles name the same service. Compared by owner, so a service made after
// another one was dropped is never taken for it, even at the same address.
bool same_service(const std::weak_ptr<WorkspaceService>& a,
                  const std::weak_ptr<WorkspaceService>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

Result<std::shared_ptr<const GraphData>> current_graph(AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  const LastContactIndex contacts(records.value(), LocalTime::current());
  const std::shared_ptr<const WorkspaceSnapshot>& snapshot = records->shared_snapshot();
  std::vector<bool> stale;
  for (const DocumentRef& record : snapshot->documents) {
    if (record->envelope.type == "person") stale.push_back(is_stale_90d(*record, contacts));
  }
  static std::mutex last_mutex;
  static DrawnGraph last;
  const std::weak_ptr<WorkspaceService> service = state.workspace_handle();
  std::shared_ptr<const GraphData> previous;
  {
    std::lock_guard lock(last_mutex);
    if (last.graph && last.snapshot.lock() == snapshot && last.stale == stale) return last.graph;
    if (last.graph && same_service(last.service, service)) previous = last.graph;
  }
  GraphData drawn = build_graph(
      records.value(), [&](const EntityDocument& person) { return is_stale_90d(person, contacts); });
  lay_out_graph(drawn, previous.get());
  auto graph = std::make_shared<const GraphData>(std::move(drawn));
  std::lock_guard lock(last_mutex);
  last = DrawnGraph{snapshot, service, std::move(stale), graph};
  return graph;
}

}  // namespace

bool is_stale_90d(const EntityDocument& person, const LastContactIndex& contacts) {
  const std::optional<LastContact> last = contacts.of(person);
  if (!last || !last->instant) return true;
  const Timestamp& now = contacts.now();
  const Timestamp cutoff = Timestamp::from_unix(now.unix_seconds() - kGraphStaleSeconds, now.nanos);
  return *last->instant < cutoff;
}

Result<GraphData> get_graph(AppState& state) {
  Result<std::shared_ptr<const GraphData>> graph = current_graph(state);
  if (!graph.ok()) return std::move(graph).error();
  return GraphData(**graph);
}

Result<GraphData> get_ego_graph(std::string node_id, int64_t depth, AppState& state) {
  Result<std::shared_ptr<const GraphData>> graph = current_graph(state);
  if (!graph.ok()) return std::move(graph).error();
  return cut_ego_graph(**graph, node_id, depth);
}

Result<GraphAnswer> get_graph_answer(std::optional<std::string> form, AppState& state) {
  Result<std::shared_ptr<const GraphData>> graph = current_graph(state);
  if (!graph.ok()) return std::move(graph).error();
  return graph_answer(std::move(graph).value(), form);
}

Result<GraphAnswer> get_ego_graph_answer(std::string node_id, int64_t depth,
                                         std::optional<std::string> form, AppState& state) {
  Result<GraphData> ego = get_ego_graph(std::move(node_id), depth, state);
  if (!ego.ok()) return std::move(ego).error();
  return graph_answer(std::make_shared<const GraphData>(std::move(ego).value()), form);
}

}  // namespace quillory
