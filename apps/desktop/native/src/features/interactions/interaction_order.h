#pragma once

// The snapshot's interactions newest first by the instant their `occurred_at` names, equal
// keys in snapshot order. Everything but bare dates keys the same in any zone, so that part
// is worked out once per snapshot and shared; a bare date names the start of a local day
// and is placed on each call.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/document.h"
#include "records/local_time.h"
#include "records/record_index.h"

namespace quillory {

struct InteractionOrder {
  std::vector<const EntityDocument*> interactions;    // snapshot order; a position indexes it
  std::vector<std::pair<std::string, size_t>> timed;  // order key and position, newest first
  std::vector<size_t> dated;                          // positions of bare dates
};

// The order of the records' snapshot, kept while the snapshot is the one last asked for.
std::shared_ptr<const InteractionOrder> interaction_order(const IndexedSnapshot& records);

// Every position, newest first, bare dates placed in the zone of `local`.
std::vector<size_t> newest_first(const InteractionOrder& order, const LocalTime& local);

// The first `count` positions of newest_first(), without ordering the rest.
std::vector<size_t> newest_positions(const InteractionOrder& order, const LocalTime& local,
                                     size_t count);

}  // namespace quillory
