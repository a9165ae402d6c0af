/*
 * Tests the day rules of contact_days: which texts give a day and which do not, how records
 * without a text time are treated, the padding of day_text, and compute_streak over a table of
 * logs. Expected days are built with days_from_civil, so each case reads as a calendar date.
 */
#include "features/insights/contact_days.h"

#include <gtest/gtest.h>

#include "shapes/test_records.h"

namespace quillory {
namespace {

// Shorthand for a calendar date as a day number, the same unit that written_day and compute_streak
// use.
int64_t day(int y, unsigned m, unsigned d) { return days_from_civil(y, m, d); }

TEST(WrittenDay, IsTheDateInTheWrittenOffset) {
  struct Case {
    std::string_view text;
    std::optional<int64_t> day;
  };
  // The rejections cover an impossible leap day, month 13, hour 25, a time with no offset, text
  // after a bare date, a plain word and the empty text. A lower-case z and a space in place of T
  // are both accepted.
  const Case cases[] = {
      // Late evening west of UTC is already the next day in UTC; early morning east of UTC
      // is still the day before in UTC. The writer's own date counts.
      {"2024-05-01T23:30:00-05:00", day(2024, 5, 1)},
      {"2024-05-02T00:30:00+08:00", day(2024, 5, 2)},
      {"2024-05-02T07:00:00.125+08:00", day(2024, 5, 2)},
      {"2024-05-01T08:30:00Z", day(2024, 5, 1)},
      {"2024-05-01 08:30:00z", day(2024, 5, 1)},
      // A bare date is that whole day.
      {"2024-05-01", day(2024, 5, 1)},
      {"2024-02-29", day(2024, 2, 29)},
      {"2023-02-29", std::nullopt},
      {"2024-13-01T00:00:00Z", std::nullopt},
      {"2024-05-01T25:00:00Z", std::nullopt},
      {"2024-05-01T08:30:00", std::nullopt},
      {"2024-05-01x", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(written_day(c.text), c.day) << c.text;
}

TEST(WrittenDay, InteractionsWithoutATextTimeHaveNoDay) {
  // An occurred_at stored as a number gives no day, and so does a record with no occurred_at at
  // all.
  EXPECT_EQ(interaction_day(testing::stored_record("interaction", "0f8fad5b-d9cb-469f-a165-70867728950e",
                                                   R"({"occurred_at":20240501})")),
            std::nullopt);
  EXPECT_EQ(interaction_day(testing::stored_record(
                "interaction", "0f8fad5b-d9cb-469f-a165-70867728950e", "{}")),
            std::nullopt);
  EXPECT_EQ(day_text(day(2024, 5, 7)), "2024-05-07");
  // Years below 1000 still print with four digits.
  EXPECT_EQ(day_text(day(987, 1, 2)), "0987-01-02");
}

TEST(ComputeStreak, Table) {
  const int64_t may7 = day(2024, 5, 7);
  struct Case {
    const char* name;
    std::vector<int64_t> days;
    int64_t today;
    StreakInfo expected;
  };
  // Each case gives days, today and the expected {last_active_day, current, longest}. In the
  // future-day case, 6, 7 and 8 May with today on 7 May give current 2, longest 3 and last day 8
  // May.
  const Case cases[] = {
      {"nothing logged", {}, may7, {std::nullopt, 0, 0}},
      {"a run broken by one day",
       {day(2024, 5, 3), day(2024, 5, 4), day(2024, 5, 5), day(2024, 5, 7)},
       may7,
       {may7, 1, 3}},
      {"the next day without a contact",
       {day(2024, 5, 3), day(2024, 5, 4), day(2024, 5, 5), day(2024, 5, 7)},
       day(2024, 5, 8),
       {may7, 0, 3}},
      {"yesterday does not keep today alive", {day(2024, 5, 6)}, may7, {day(2024, 5, 6), 0, 1}},
      {"repeats count once", {may7, may7, day(2024, 5, 6), day(2024, 5, 6)}, may7, {may7, 2, 2}},
      {"unsorted input", {may7, day(2024, 5, 5), day(2024, 5, 6)}, may7, {may7, 3, 3}},
      {"a future day lengthens the run but not today's",
       {day(2024, 5, 6), may7, day(2024, 5, 8)},
       may7,
       {day(2024, 5, 8), 2, 3}},
      {"across a month end", {day(2024, 2, 28), day(2024, 2, 29), day(2024, 3, 1)}, day(2024, 3, 1),
       {day(2024, 3, 1), 3, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(compute_streak(c.days, c.today), c.expected) << c.name;
}

}  // namespace
}  // namespace quillory
