/*
 * Clamps a requested heatmap length to 0..kMaxHeatmapDays, or gives kDefaultHeatmapDays when none
 * is given.
 */
#include "features/insights/heatmap_days.h"

#include <algorithm>

namespace quillory {

int64_t heatmap_day_count(std::optional<int64_t> days) {
  if (!days) return kDefaultHeatmapDays;
  return std::clamp<int64_t>(*days, 0, kMaxHeatmapDays);
}

}  // namespace quillory
