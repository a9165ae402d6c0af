/*
 * Tests evaluate_achievements at every threshold boundary and checks the JSON form of an item. A
 * table drives each boundary from both sides with a frozen clock and compares only slugs, in table
 * order. A second test uses a ticking clock to show that each item gets its own clock reading.
 */
#include "features/insights/achievements.h"

#include <gtest/gtest.h>

#include "shapes/codec.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

// Reduces items to their slugs, so the threshold cases compare membership and order but not
// timestamps.
std::vector<std::string> slugs(const std::vector<AchievementItem>& items) {
  std::vector<std::string> out;
  for (const AchievementItem& item : items) out.push_back(item.slug);
  return out;
}

// A constant clock. The threshold table compares only slugs, so its value does not affect those
// cases.
Timestamp fixed_clock() { return Timestamp::from_unix(1'714'552'200, 0); }

TEST(EvaluateAchievements, Thresholds) {
  struct Case {
    const char* name;
    int64_t streak;
    AchievementCounts counts;
    std::vector<std::string> expected;
  };
  // The streak cases also set interactions equal to the streak, so interaction badges appear
  // beside the streak ones. At streak 29, the 29 interactions earn ten_interactions as well. The
  // mood and person cases sit on either side of 3, 50 and 100.
  const Case cases[] = {
      {"empty workspace", 0, {}, {}},
      {"one interaction", 0, {1, 0, 0}, {"first_interaction"}},
      {"nine interactions", 0, {9, 0, 0}, {"first_interaction"}},
      {"ten interactions", 0, {10, 0, 0}, {"first_interaction", "ten_interactions"}},
      {"streak of 2", 2, {2, 0, 0}, {"first_interaction"}},
      {"streak of 3", 3, {3, 0, 0}, {"first_interaction", "streak_3"}},
      {"streak of 6", 6, {6, 0, 0}, {"first_interaction", "streak_3"}},
      {"streak of 7", 7, {7, 0, 0}, {"first_interaction", "streak_3", "streak_7"}},
      {"streak of 29", 29, {29, 0, 0}, {"first_interaction", "ten_interactions", "streak_3", "streak_7"}},
      {"streak of 30", 30, {30, 0, 0},
       {"first_interaction", "ten_interactions", "streak_3", "streak_7", "streak_30"}},
      {"two moods", 0, {5, 0, 2}, {"first_interaction"}},
      {"three moods", 0, {5, 0, 3}, {"first_interaction", "deep_conversations"}},
      {"49 persons", 0, {0, 49, 0}, {}},
      {"50 persons", 0, {0, 50, 0}, {"fifty_connections"}},
      {"99 persons", 0, {0, 99, 0}, {"fifty_connections"}},
      {"100 persons", 0, {0, 100, 3}, {"deep_conversations", "fifty_connections", "century_connections"}},
  };
  for (const Case& c : cases) {
    StreakInfo streak;
    streak.current = c.streak;
    streak.longest = c.streak;
    // longest is set equal to current, but only current feeds the streak predicates.
    EXPECT_EQ(slugs(evaluate_achievements(streak, c.counts, fixed_clock)), c.expected) << c.name;
  }
}

TEST(EvaluateAchievements, ItemGoldenAndAFreshTimePerItem) {
  int64_t tick = 0;
  // Each call reads tick and then advances it. The first badge gets the base second and the second
  // badge gets one second later, and both keep the half-second fraction.
  const auto clock = [&] { return Timestamp::from_unix(1'714'552'200 + tick++, 500'000'000); };
  const std::vector<AchievementItem> items = evaluate_achievements({}, {10, 0, 0}, clock);
  ASSERT_EQ(items.size(), 2u);
  // The golden shows the fields evaluate_achievements leaves unset written as null or false. The
  // fraction is written as milliseconds, followed by +00:00.
  EXPECT_EQ(to_json_text(items[0]),
            R"({"slug":"first_interaction","name":"初次联系","description":null,"icon":null,)"
            R"("category":"milestone","secret":false,"earned_at":"2024-05-01T08:30:00.500+00:00",)"
            R"("seen":null})");
  EXPECT_EQ(items[1].name, "社交达人");
  EXPECT_EQ(items[1].earned_at, "2024-05-01T08:30:01.500+00:00");
}

}  // namespace
}  // namespace quillory
