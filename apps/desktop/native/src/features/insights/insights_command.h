#pragma once

// The insight tips of the Today screen, from one snapshot and one reading of the clock.

#include "base/result.h"
#include "features/insights/gamification_views.h"
#include "state/app_state.h"

namespace quillory {

Result<Insights> get_insights(AppState& state);

}  // namespace quillory
