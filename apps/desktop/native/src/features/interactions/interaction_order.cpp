/*
 * Orders a snapshot's interactions newest first by the instant of occurred_at. Records with a full
 * time, or no usable time, are keyed once in UTC, sorted, and cached together with the snapshot
 * they came from. Bare dates depend on the caller's zone, so they are keyed and sorted again on
 * each call. newest_first merges the two sorted runs into one full order, and newest_positions
 * returns only the first `count` positions of that order.
 */
#include "features/interactions/interaction_order.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include "model/entity_type.h"
#include "records/record_readers.h"

namespace quillory {
namespace {

using Keyed = std::pair<std::string, size_t>;

// Newest first; equal keys in snapshot order.
bool newer(const Keyed& a, const Keyed& b) {
  // Descending key, with ties going to the lower snapshot position. The merge below uses the same
  // rule, so ties between a dated and a timed record also fall back to snapshot order.
  if (a.first != b.first) return a.first > b.first;
  return a.second < b.second;
}

// Keys each bare date as the start of that day in `local`'s zone.
std::vector<Keyed> dated_keys(const InteractionOrder& order, const LocalTime& local) {
  std::vector<Keyed> keys;
  keys.reserve(order.dated.size());
  for (size_t position : order.dated) {
    keys.emplace_back(local.order_key(record_text(*order.interactions[position], "occurred_at")), position);
  }
  return keys;
}

}  // namespace

std::shared_ptr<const InteractionOrder> interaction_order(const IndexedSnapshot& records) {
  // A single-entry cache shared by all callers. The weak_ptr lets an old snapshot be freed, and a
  // freed one can never compare equal to the live snapshot again.
  static std::mutex last_mutex;
  static std::weak_ptr<const WorkspaceSnapshot> last_snapshot;
  static std::shared_ptr<const InteractionOrder> last_order;
  const std::shared_ptr<const WorkspaceSnapshot>& snapshot = records.shared_snapshot();
  {
    std::lock_guard lock(last_mutex);
    if (last_order && last_snapshot.lock() == snapshot) return last_order;
  }
  // The order is built outside the lock, so two callers may both build it and the last one to
  // store it wins.
  auto order = std::make_shared<InteractionOrder>();
  // A text that is not a bare date names its own instant, so the zone here does not change its
  // key.
  const LocalTime any_zone(Timestamp{}, LocalZone::utc());
  for (const DocumentRef& record : snapshot->documents) {
    if (record->envelope.type != entity_type_name(EntityType::Interaction)) continue;
    const size_t position = order->interactions.size();
    order->interactions.push_back(record.get());
    const std::string occurred = record_text(*record, "occurred_at");
    // Positions index `interactions`, which keeps snapshot order.
    if (is_bare_date(occurred)) {
      order->dated.push_back(position);
    } else {
      order->timed.emplace_back(any_zone.order_key(occurred), position);
    }
  }
  // Sorted once per snapshot; the dated run is sorted per call instead.
  std::sort(order->timed.begin(), order->timed.end(), newer);
  std::lock_guard lock(last_mutex);
  last_snapshot = snapshot;
  last_order = order;
  return order;
}

std::vector<size_t> newest_first(const InteractionOrder& order, const LocalTime& local) {
  std::vector<Keyed> dated = dated_keys(order, local);
  std::sort(dated.begin(), dated.end(), newer);
  std::vector<size_t> positions;
  positions.reserve(order.timed.size() + dated.size());
  auto timed = order.timed.begin();
  auto other = dated.begin();
  while (timed != order.timed.end() || other != dated.end()) {
    // A dated record goes first only when it is strictly newer by `newer`. In the zone test under
    // UTC+8, the bare date at position 1 ties with a timed record at position 2 and is placed
    // first.
    if (other == dated.end() || (timed != order.timed.end() && !newer(*other, *timed))) {
      positions.push_back((timed++)->second);
    } else {
      positions.push_back((other++)->second);
    }
  }
  return positions;
}

std::vector<size_t> newest_positions(const InteractionOrder& order, const LocalTime& local,
                                     size_t count) {
  // Only the newest `count` of the keyed ones can be among the newest of all.
  std::vector<Keyed> candidates = dated_keys(order, local);
  // Example: with a count of 3, ten timed and two dated records, the sort sees five candidates and
  // the first three are kept.
  const size_t keyed = std::min(count, order.timed.size());
  candidates.insert(candidates.end(), order.timed.begin(),
                    order.timed.begin() + static_cast<std::ptrdiff_t>(keyed));
  std::sort(candidates.begin(), candidates.end(), newer);
  std::vector<size_t> positions;
  for (size_t i = 0; i < candidates.size() && i < count; ++i) positions.push_back(candidates[i].second);
  return positions;
}

}  // namespace quillory
