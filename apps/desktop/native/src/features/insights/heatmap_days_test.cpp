/*
 * Table test of heatmap_day_count. It covers the default when no value is given and values inside
 * the range kept as they are. It also checks that both int64 extremes clamp without overflow.
 */
#include "features/insights/heatmap_days.h"

#include <gtest/gtest.h>

#include <limits>

namespace quillory {
namespace {

TEST(HeatmapDaysTest, DefaultAndBounds) {
  struct Case {
    std::optional<int64_t> days;
    int64_t count;
  };
  const Case cases[] = {
      {std::nullopt, 365},
      {0, 0},
      {1, 1},
      {7, 7},
      {365, 365},
      {3660, 3660},
      {3661, 3660},
      {std::numeric_limits<int64_t>::max(), 3660},
      {-1, 0},
      {std::numeric_limits<int64_t>::min(), 0},
  };
  for (const Case& c : cases) {
    // The streamed text names the failing case, or "none" for the absent value.
    EXPECT_EQ(heatmap_day_count(c.days), c.count) << (c.days ? std::to_string(*c.days) : "none");
  }
}

}  // namespace
}  // namespace quillory
