#pragma once

// Badges earned by counts of the contact log. Nothing is stored: a badge is listed while
// its condition holds, earned at the time of the call.

#include <cstdint>
#include <functional>
#include <vector>

#include "base/timestamp.h"
#include "features/insights/contact_days.h"
#include "features/insights/gamification_views.h"

namespace quillory {

struct AchievementCounts {
  int64_t interactions = 0;  // every interaction record, dated or not
  int64_t persons = 0;
  int64_t distinct_moods = 0;
};

// The earned badges in their fixed order; each `earned_at` is a fresh reading of `clock`,
// written in UTC with the offset "+00:00".
std::vector<AchievementItem> evaluate_achievements(const StreakInfo& streak,
                                                   const AchievementCounts& counts,
                                                   const std::function<Timestamp()>& clock);

}  // namespace quillory
