#pragma once

// Contacts per day over the last N days, and how often each mood was logged.

#include <cstdint>
#include <vector>

#include "features/insights/gamification_views.h"
#include "model/document.h"

namespace quillory {

// N items, oldest first, ending today: each day's number of interactions. Interactions
// without a day, before the first day or after today are not listed.
std::vector<HeatmapDay> build_heatmap(const std::vector<const EntityDocument*>& interactions,
                                      int64_t days, int64_t today);

// One count per distinct non-empty `mood` text (compared byte for byte), most used first.
std::vector<MoodCount> count_moods(const std::vector<const EntityDocument*>& interactions);

// How many different non-empty `mood` texts the interactions hold.
int64_t distinct_mood_count(const std::vector<const EntityDocument*>& interactions);

}  // namespace quillory
