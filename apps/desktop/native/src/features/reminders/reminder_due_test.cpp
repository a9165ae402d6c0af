#include "features/reminders/reminder_due.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

Timestamp at(std::string_view text) { return Timestamp::parse_rfc3339(text).value(); }

TEST(ReminderDueTest, OverdueTable) {
  struct Case {
    std::string_view due_at;
    std::string_view now;
    bool past_due;
  };
  const Case cases[] = {
      // Instants, whatever the offset they are written in.
      {"2024-05-01T09:30:00+08:00", "2024-05-01T01:29:59Z", false},
      {"2024-05-01T09:30:00+08:00", "2024-05-01T01:30:01Z", true},
      {"2024-05-01T09:30:00-05:00", "2024-05-01T14:29:00Z", false},
      {"2024-05-01T09:30:00Z", "2024-05-01T09:30:00Z", false},
      {"2024-05-01T09:30:00.5Z", "2024-05-01T09:30:00.6Z", true},
      // A bare date is its 00:00 UTC.
      {"2024-05-01", "2024-04-30T23:59:59Z", false},
      {"2024-05-01", "2024-05-01T00:00:01Z", true},
      // Not a time: compared as text with the current time's UTC text.
      {"2024-05-01T09:30", "2024-05-01T09:29:00Z", false},
      {"2024-05-01T09:30", "2024-05-01T09:30:00Z", true},
      {"2024-02-30", "2024-03-01T00:00:00Z", true},
      {"next week", "2024-05-01T00:00:00Z", false},
      {"", "2024-05-01T00:00:00Z", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_past_due(c.due_at, at(c.now)), c.past_due) << c.due_at << " at " << c.now;
  }
}

TEST(ReminderDueTest, DueTodayTakesTheUtcDay) {
  const Timestamp now = at("2024-05-01T12:00:00Z");
  EXPECT_TRUE(is_due_on_day_of("2024-05-01T23:59:59Z", now));
  EXPECT_TRUE(is_due_on_day_of("2024-05-02T07:00:00+08:00", now));  // 23:00 UTC on the 1st
  EXPECT_FALSE(is_due_on_day_of("2024-05-01T07:00:00+08:00", now));  // 23:00 UTC on the 30th
  EXPECT_TRUE(is_due_on_day_of("2024-05-01", now));
  EXPECT_TRUE(is_due_on_day_of("2024-05-01 sometime", now));  // text rule
  EXPECT_FALSE(is_due_on_day_of("2024-05", now));
  EXPECT_FALSE(is_due_on_day_of("", now));
}

TEST(ReminderDueTest, EffectiveStatus) {
  const Timestamp now = at("2024-05-01T12:00:00Z");
  EXPECT_EQ(effective_reminder_status("pending", "2024-04-01T00:00:00Z", now), "overdue");
  EXPECT_EQ(effective_reminder_status("pending", "2024-06-01T00:00:00Z", now), "pending");
  EXPECT_EQ(effective_reminder_status("pending", "", now), "pending");
  EXPECT_EQ(effective_reminder_status("completed", "2024-04-01T00:00:00Z", now), "completed");
  EXPECT_EQ(effective_reminder_status("Pending", "2024-04-01T00:00:00Z", now), "Pending");
  EXPECT_EQ(effective_reminder_status("", "2024-04-01T00:00:00Z", now), "");
}

}  // namespace
}  // namespace quillory
