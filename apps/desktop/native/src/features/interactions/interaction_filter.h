#pragma once

// Which interactions a list query keeps, and the order the list shows them in.
//
// Times are compared as the instants they name (records and queries may carry any offset);
// a bare date names the start of that day on the computer's calendar, and as the upper end
// of a range it takes in the whole of that day.

#include <optional>
#include <string>

#include "features/interactions/interaction_shapes.h"
#include "model/document.h"
#include "records/local_time.h"
#include "records/record_index.h"

namespace quillory {

class InteractionFilter {
 public:
  // Reads the query once: the project it names, the lower-cased `q`, the range ends.
  InteractionFilter(const InteractionQuery& query, const IndexedSnapshot& records,
                    const LocalTime& local);

  // Every given condition holds.
  bool matches(const EntityDocument& interaction) const;

 private:
  const InteractionQuery& query_;
  const LocalTime& local_;
  std::string lowered_q_;
  // The project `project_id` names; a query naming a project that is gone matches nothing.
  std::optional<Uuid> project_;
  bool project_missing_ = false;
  std::optional<std::string> from_key_;
  std::optional<std::string> to_key_;
  // A bare-day upper end: everything before the next day starts.
  bool to_exclusive_ = false;
};

// The order of the interaction list and of the recent interactions: newest `occurred_at`
// first by instant; equal times keep their order. Sorts `items` (any type with an
// `occurred_at` text) in place.
template <class Item>
void sort_newest_first(std::vector<Item>& items, const LocalTime& local);

}  // namespace quillory

#include <algorithm>
#include <utility>
#include <vector>

namespace quillory {

template <class Item>
void sort_newest_first(std::vector<Item>& items, const LocalTime& local) {
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) keys.emplace_back(local.order_key(items[i].occurred_at), i);
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Item> sorted;
  sorted.reserve(items.size());
  for (auto& [key, index] : keys) sorted.push_back(std::move(items[index]));
  items = std::move(sorted);
}

}  // namespace quillory
