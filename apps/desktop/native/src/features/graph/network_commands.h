#pragma once

// The network report's two commands, from one snapshot each; nothing is stored.

#include "base/result.h"
#include "features/graph/network_stats.h"
#include "state/app_state.h"

namespace quillory {

Result<NetworkStats> get_network_stats(AppState& state);
// The persons of get_network_stats' `most_connected` with more than one connection.
Result<BridgePeople> get_bridge_people(AppState& state);

}  // namespace quillory
