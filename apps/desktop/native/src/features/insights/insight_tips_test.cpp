/*
 * Tests the tips logic. build_insights is checked through a table of "type|title|icon" strings
 * plus one JSON golden. The other tests cover the 91-day boundary of needs_contact and which
 * reminders count_reminder_days counts, and on which day.
 */
#include "features/insights/insight_tips.h"

#include <gtest/gtest.h>

#include "shapes/codec.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::stored_record;

// Turns a civil date into the same day number that count_reminder_days compares with today.
int64_t day(int y, unsigned m, unsigned d) { return days_from_civil(y, m, d); }

std::vector<std::string> titles(const std::vector<InsightItem>& items) {
  std::vector<std::string> out;
  // Dereferencing icon is fine here because tip sets an icon on every item build_insights makes.
  for (const InsightItem& item : items) out.push_back(item.type + "|" + item.title + "|" + *item.icon);
  return out;
}

TEST(BuildInsights, Table) {
  struct Case {
    const char* name;
    // The StreakInfo initializers give the last active day first and the current streak second, as
    // the expected titles show.
    StreakInfo streak;
    int64_t to_contact;
    ReminderDayCounts reminders;
    std::vector<std::string> expected;
  };
  // The cases cover every tip at once in its fixed order, and the 3-day boundary between
  // observation and suggestion. The restart tip needs a last active day, so "nothing at all" (no
  // day, current 0) gives no streak tip while "broken streak" does.
  const Case cases[] = {
      {"nothing at all", {}, 0, {}, {}},
      {"every tip with a long streak", {day(2024, 5, 7), 5, 9}, 2, {3, 1},
       {"alert|2 位好友需要联系|users", "alert|3 条提醒已过期|bell",
        "observation|今日 1 条待办|check-circle", "observation|连续 5 天！|award"}},
      {"exactly three days", {day(2024, 5, 7), 3, 3}, 0, {}, {"observation|连续 3 天！|award"}},
      {"two days", {day(2024, 5, 7), 2, 2}, 0, {}, {"suggestion|连续 2 天，继续加油|trending-up"}},
      {"one day", {day(2024, 5, 7), 1, 4}, 0, {}, {"suggestion|连续 1 天，继续加油|trending-up"}},
      {"broken streak", {day(2024, 5, 1), 0, 4}, 0, {}, {"suggestion|开始新的连续记录|flame"}},
      {"only due today", {}, 0, {0, 2}, {"observation|今日 2 条待办|check-circle"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(titles(build_insights(c.streak, c.to_contact, c.reminders)), c.expected) << c.name;
  }
}

TEST(BuildInsights, ItemGolden) {
  const std::vector<InsightItem> items = build_insights({}, 12, {});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(to_json_text(items[0]),
            R"({"type":"alert","title":"12 位好友需要联系",)"
            R"("description":"有些朋友已经很久没有联系了，去打个招呼吧。","icon":"users",)"
            R"("action_label":null,"action_route":null})");
  // Current streak 0 with a last active day picks the restart tip.
  const std::vector<InsightItem> flame = build_insights({day(2024, 5, 1), 0, 1}, 0, {});
  ASSERT_EQ(flame.size(), 1u);
  EXPECT_EQ(flame[0].description, "今天记录一次互动，重新开始连续的社交记录。");
}

TEST(NeedsContact, RecentContactBoundary) {
  const Timestamp now = Timestamp::from_unix(1'715'000'000, 0);
  const auto ago = [&](int64_t seconds) { return Timestamp::from_unix(now.unix_seconds() - seconds, 0); };
  EXPECT_TRUE(needs_contact(std::nullopt, now));
  EXPECT_FALSE(needs_contact(ago(30 * 86400), now));
  // 90 days and 23 hours is still under the boundary.
  EXPECT_FALSE(needs_contact(ago(90 * 86400 + 23 * 3600), now));
  // 7,862,399 is one second short of 91 × 86400 = 7,862,400, which is the first value that needs
  // contact.
  EXPECT_FALSE(needs_contact(ago(7'862'399), now));
  EXPECT_TRUE(needs_contact(ago(7'862'400), now));
  EXPECT_TRUE(needs_contact(ago(91 * 86400 + 1), now));
  // A negative age means a contact dated a week ahead, which needs_contact treats as recent.
  EXPECT_FALSE(needs_contact(ago(-7 * 86400), now));
  // Part of a second does not reach the boundary.
  EXPECT_FALSE(needs_contact(Timestamp::from_unix(now.unix_seconds() - 7'862'399, 999'000'000), now));
}

// With today 2 May, record 1 (written 1 May) is the one overdue. Records 5 and 6 are due today,
// and record 8 (3 May) counts in neither. Records 2, 3, 4 and 9 fail the status check, and 7 has
// no day, giving {1, 2}.
TEST(CountReminderDays, OnlyPendingRemindersByTheirWrittenDay) {
  const int64_t today = day(2024, 5, 2);
  std::vector<EntityDocument> records = {
      stored_record("reminder", "00000000-0000-4000-8000-000000000001",
                    R"({"status":"pending","due_at":"2024-05-01T23:30:00-05:00"})"),
      // Ignored and completed ones are no longer the user's to do.
      stored_record("reminder", "00000000-0000-4000-8000-000000000002",
                    R"({"status":"ignored","due_at":"2024-05-01T09:00:00Z"})"),
      stored_record("reminder", "00000000-0000-4000-8000-000000000003",
                    R"({"status":"completed","due_at":"2024-05-01T09:00:00Z"})"),
      stored_record("reminder", "00000000-0000-4000-8000-000000000004",
                    R"({"due_at":"2024-05-01T09:00:00Z"})"),
      stored_record("reminder", "00000000-0000-4000-8000-000000000005",
                    R"({"status":"pending","due_at":"2024-05-02T00:30:00+08:00"})"),
      stored_record("reminder", "00000000-0000-4000-8000-000000000006",
                    R"({"status":"pending","due_at":"2024-05-02"})"),
      stored_record("reminder", "00000000-0000-4000-8000-000000000007",
                    R"({"status":"pending","due_at":"soon"})"),
      stored_record("reminder", "00000000-0000-4000-8000-000000000008",
                    R"({"status":"pending","due_at":"2024-05-03T00:00:00Z"})"),
      stored_record("reminder", "00000000-0000-4000-8000-000000000009",
                    R"({"status":"Pending","due_at":"2024-04-03T00:00:00Z"})"),
  };
  // The pointers point into records, which must stay alive and unresized while count_reminder_days
  // reads them.
  std::vector<const EntityDocument*> reminders;
  for (const EntityDocument& record : records) reminders.push_back(&record);
  EXPECT_EQ(count_reminder_days(reminders, today), (ReminderDayCounts{1, 2}));
}

}  // namespace
}  // namespace quillory
