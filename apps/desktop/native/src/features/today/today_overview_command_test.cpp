#include "features/today/today_overview_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/interactions/activity_command_fixture.h"
#include "shapes/codec.h"

namespace quillory {
namespace {

using namespace activity_test;

template <class View>
std::vector<std::string> titles(const std::vector<View>& views) {
  std::vector<std::string> out;
  for (const View& view : views) out.push_back(view.title);
  return out;
}

class TodayOverviewCommandTest : public ActivityCommandTest {
 protected:
  TodayOverview overview() { return value(get_today_overview(state)); }
  void put_reminder(std::string_view id, std::string_view title, std::string_view status, std::string_view due_at) {
    put("reminder", id,
        std::string(R"({"title":")") + std::string(title) + R"(","reminder_type":"跟进","status":")" +
            std::string(status) + R"(","due_at":")" + std::string(due_at) + "\"}");
  }
  void put_interaction(std::string_view id, std::string_view title, std::string_view occurred_at) {
    put("interaction", id,
        std::string(R"({"title":")") + std::string(title) + R"(","interaction_type":"见面","occurred_at":")" +
            std::string(occurred_at) + "\"}");
  }
};

TEST_F(TodayOverviewCommandTest, AnEmptyWorkspaceHasEveryKeyAtZero) {
  EXPECT_EQ(to_json_text(overview()), to_json_text(TodayOverview{}));
}

TEST_F(TodayOverviewCommandTest, CountsTheRecordsAndTheOpenReminders) {
  put_people();
  put("tag", kFifth, R"({"name":"t"})");
  put("relationship", kSixth, R"({"relation_type":"朋友"})");
  put_interaction(kSeventh, "i", "2026-12-01T00:00:00Z");
  put_reminder(kFirst, "open later", "pending", "2027-01-01");
  put_reminder(kSecond, "open overdue", "pending", "2026-12-01");
  put_reminder(kThird, "done", "completed", "2026-12-01");
  put_reminder(kFourth, "ignored", "ignored", "2026-12-14");
  const TodayOverview today = overview();
  EXPECT_EQ(today.person_count, 2);
  EXPECT_EQ(today.organization_count, 1);
  EXPECT_EQ(today.tag_count, 1);
  EXPECT_EQ(today.relationship_count, 1);
  EXPECT_EQ(today.interaction_count, 1);
  // The screen shows this as its reminder count: every reminder still to be done.
  EXPECT_EQ(today.pending_reminder_count, 2);
  EXPECT_EQ(today.overdue_reminder_count, 1);
  EXPECT_EQ(today.today_reminder_count, 0);
}

TEST_F(TodayOverviewCommandTest, RecentInteractionsAreTheFiveNewestByInstant) {
  put_interaction(kFirst, "1", "2026-12-10T00:00:00Z");
  put_interaction(kSecond, "2", "2026-12-14T07:00:00+08:00");  // 2026-12-13T23:00Z
  put_interaction(kThird, "3", "2026-12-13T22:00:00Z");
  put_interaction(kFourth, "4", "2026-12-13T20:00:00-05:00");  // 2026-12-14T01:00Z
  put_interaction(kFifth, "5", "2026-12-01");
  put_interaction(kSixth, "6", "2026-12-13T23:00:00Z");        // same instant as 2
  put_interaction(kSeventh, "7", "");
  EXPECT_EQ(titles(overview().recent_interactions), (std::vector<std::string>{"4", "2", "6", "3", "1"}));
}

TEST_F(TodayOverviewCommandTest, TodayAndOverdueRemindersOnTheLocalDay) {
  // 08:30 on 2026-12-14 in UTC+8.
  put_reminder(kFirst, "earlier today", "pending", "2026-12-14T07:00:00+08:00");  // 2026-12-13T23:00Z
  put_reminder(kSecond, "later today", "pending", "2026-12-14T10:00:00Z");        // 18:00 local
  put_reminder(kThird, "completed today", "completed", "2026-12-14T09:00:00+08:00");
  put_reminder(kFourth, "yesterday", "pending", "2026-12-13T10:00:00+08:00");
  put_reminder(kFifth, "tomorrow", "pending", "2026-12-15");
  put_reminder(kSixth, "today bare", "pending", "2026-12-14");
  const TodayOverview today = overview();
  EXPECT_EQ(titles(today.today_reminders), (std::vector<std::string>{"today bare", "earlier today", "later today"}));
  EXPECT_EQ(titles(today.overdue_reminders), (std::vector<std::string>{"yesterday", "today bare", "earlier today"}));
  EXPECT_EQ(today.today_reminder_count, 3);
  EXPECT_EQ(today.overdue_reminder_count, 3);

  // The same records seen from UTC−5, where it is 19:30 on 2026-12-13.
  set_clock("2026-12-14T00:30:00Z", kWest5);
  const TodayOverview west = overview();
  EXPECT_EQ(titles(west.today_reminders), (std::vector<std::string>{"earlier today"}));
  EXPECT_EQ(titles(west.overdue_reminders), (std::vector<std::string>{"yesterday", "earlier today"}));
}

}  // namespace
}  // namespace quillory
