#pragma once

// The whole relationship graph of a workspace: the owner, persons, organizations, tags and
// projects as nodes, the links their records hold as edges. One pass over the records and
// one over their links, every lookup a hash probe; nothing is kept between calls.
//
// Node and edge ids are unique in the answer, the first one winning: a record that lists
// the same link twice gives one edge, since the page's data sets refuse a repeated id.
// Degrees count the edges of the answer, so that a node's size agrees with what is drawn.

#include <functional>

#include "features/graph/graph_data.h"
#include "model/document.h"
#include "records/record_index.h"

namespace quillory {

// Whether a person has gone 90 days or more without contact (the graph's stale toggle).
using StaleTest = std::function<bool(const EntityDocument& person)>;

GraphData build_graph(const IndexedSnapshot& records, const StaleTest& stale_90d);

}  // namespace quillory
