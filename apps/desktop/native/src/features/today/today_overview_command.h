#pragma once

// The Today screen's one call: record counts, the reminders due today and overdue, the
// newest contacts and the people not contacted for sixty days. Read-only, recomputed from
// a fresh snapshot at every call.

#include "base/result.h"
#include "features/today/today_overview.h"
#include "state/app_state.h"

namespace quillory {

inline constexpr size_t kRecentInteractionCount = 5;

Result<TodayOverview> get_today_overview(AppState& state);

}  // namespace quillory
