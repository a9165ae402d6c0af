#pragma once

// How many days the contact heatmap lists. The page asks for a year, but the command takes
// any integer, and one list entry per day must stay small enough to build and send.

#include <cstdint>
#include <optional>

namespace quillory {

inline constexpr int64_t kDefaultHeatmapDays = 365;
inline constexpr int64_t kMaxHeatmapDays = 3660;  // ten years and then some

// 365 when the caller gives none; 0 (an empty list) for a negative number; at most
// kMaxHeatmapDays.
int64_t heatmap_day_count(std::optional<int64_t> days);

}  // namespace quillory
