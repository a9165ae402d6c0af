#include "features/reminders/reminder_due.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

Timestamp at(std::string_view text) { return Timestamp::parse_rfc3339(text).value(); }

constexpr int32_t kEast8 = 8 * 3600;
constexpr int32_t kWest5 = -5 * 3600;

// Now is 2026-12-14T00:30:00Z: 08:30 on the 14th in UTC+8, 19:30 on the 13th in UTC−5.
TEST(ReminderDueTest, EffectiveStatusTableInTwoZones) {
  const Timestamp now = at("2026-12-14T00:30:00Z");
  const LocalTime east(now, LocalZone::fixed(kEast8));
  const LocalTime west(now, LocalZone::fixed(kWest5));
  struct Case {
    std::string_view status;
    std::string_view due_at;
    std::string_view in_east;
    std::string_view in_west;
  };
  const Case cases[] = {
      // A bare date is the start of the local day: begun in UTC+8, still ahead in UTC−5.
      {"pending", "2026-12-14", "overdue", "pending"},
      {"pending", "2026-12-13", "overdue", "overdue"},
      {"pending", "2026-12-15", "pending", "pending"},
      // Times are instants, whatever their offset; byte order would say the opposite.
      {"pending", "2026-12-14T08:00:00+08:00", "overdue", "overdue"},
      {"pending", "2026-12-14T09:00:00+08:00", "pending", "pending"},
      {"pending", "2026-12-13T19:29:59-05:00", "overdue", "overdue"},
      {"pending", "2026-12-13T19:30:01-05:00", "pending", "pending"},
      {"pending", "2026-12-14T00:30:00Z", "pending", "pending"},  // due exactly now
      {"pending", "2026-12-14T00:29:59.999Z", "overdue", "overdue"},
      // No time: the text against now's UTC text.
      {"pending", "2026-12-14T00:30", "overdue", "overdue"},
      {"pending", "2026-12-14T00:31", "pending", "pending"},
      {"pending", "someday", "pending", "pending"},
      {"pending", "", "pending", "pending"},
      // Any other stored status stands as it is.
      {"completed", "2026-12-01", "completed", "completed"},
      {"ignored", "2026-12-01", "ignored", "ignored"},
      {"Pending", "2026-12-01", "Pending", "Pending"},
      {"", "2026-12-01", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(effective_reminder_status(c.status, c.due_at, east), c.in_east) << c.status << " " << c.due_at;
    EXPECT_EQ(effective_reminder_status(c.status, c.due_at, west), c.in_west) << c.status << " " << c.due_at;
  }
}

TEST(ReminderDueTest, DueTodayIsTheLocalDay) {
  const Timestamp now = at("2026-12-14T00:30:00Z");
  const LocalTime east(now, LocalZone::fixed(kEast8));  // today 2026-12-14
  const LocalTime west(now, LocalZone::fixed(kWest5));  // today 2026-12-13
  struct Case {
    std::string_view due_at;
    bool in_east;
    bool in_west;
  };
  const Case cases[] = {
      {"2026-12-14T07:00:00+08:00", true, true},  // 2026-12-13T23:00Z
      {"2026-12-14", true, false},
      {"2026-12-13", false, true},
      {"2026-12-13T10:00:00Z", false, true},
      {"2026-12-14T15:59:59Z", true, false},
      {"2026-12-14 sometime", true, false},  // no time: the date it starts with
      {"2026-12", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_due_today(c.due_at, east), c.in_east) << c.due_at;
    EXPECT_EQ(is_due_today(c.due_at, west), c.in_west) << c.due_at;
  }
}

TEST(ReminderDueTest, TheInstantFormTakesTheChosenZone) {
  const ScopedLocalTime clock(at("2026-12-14T00:30:00Z"), LocalZone::fixed(kWest5));
  EXPECT_EQ(effective_reminder_status("pending", "2026-12-14", at("2026-12-14T00:30:00Z")), "pending");
  EXPECT_EQ(effective_reminder_status("pending", "2026-12-14", at("2026-12-14T05:00:00Z")), "pending");
  EXPECT_EQ(effective_reminder_status("pending", "2026-12-14", at("2026-12-14T05:00:01Z")), "overdue");
}

}  // namespace
}  // namespace quillory
