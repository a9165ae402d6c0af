#pragma once

// The network report's figures from one snapshot: totals, relation types by frequency, the
// ten best-connected persons and the persons per tag.

#include "features/graph/network_stats.h"
#include "records/record_index.h"

namespace quillory {

NetworkStats compute_network_stats(const IndexedSnapshot& records);

}  // namespace quillory
