/*
 * Each command loads its own indexed snapshot of the workspace and computes from it. Bridge people
 * come from a freshly computed stats' ranked list, and a load error passes through unchanged.
 */
#include "features/graph/network_commands.h"

#include <utility>

#include "features/graph/network_report.h"
#include "records/record_index.h"

namespace quillory {

Result<NetworkStats> get_network_stats(AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  return compute_network_stats(records.value());
}

Result<BridgePeople> get_bridge_people(AppState& state) {
  Result<NetworkStats> stats = get_network_stats(state);
  if (!stats.ok()) return std::move(stats).error();
  return bridge_people_of(stats.value().most_connected);
}

}  // namespace quillory
