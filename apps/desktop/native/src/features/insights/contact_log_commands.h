#pragma once

// The streak, heatmap, mood and achievement commands. Each answer comes from one snapshot
// and one reading of the clock in the computer's time zone; nothing is stored.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.h"
#include "features/insights/gamification_views.h"
#include "state/app_state.h"

namespace quillory {

Result<StreakView> get_streak(AppState& state);
// The same answer as get_streak: a streak is worked out from the contact log, never kept.
Result<StreakView> tick_streak(AppState& state);
// `days` as heatmap_day_count bounds it; `person_id` is accepted and has no effect: the
// heatmap always covers every interaction.
Result<Heatmap> get_heatmap(std::optional<int64_t> days, std::optional<int64_t> person_id,
                            AppState& state);
Result<MoodStats> get_mood_stats(AppState& state);
// The earned achievements as a bare list, and the same list wrapped in {items}.
Result<std::vector<AchievementItem>> check_achievements(AppState& state);
Result<AchievementList> get_achievements(AppState& state);

}  // namespace quillory
