/*
 * Runs get_insights end to end against a scratch workspace with a clock pinned by ScopedLocalTime.
 * It checks the 91-day boundary of the contact alert, and the full tip list in a zone whose local
 * date differs from UTC. It also checks that a future-dated interaction is not a contact, and the
 * error when no workspace is connected.
 */
#include "features/insights/insights_command.h"

#include <gtest/gtest.h>

#include "records/local_time.h"
#include "records/write_test_support.h"
#include "shapes/codec.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::stored_record;

Timestamp at(std::string_view text) { return Timestamp::parse_rfc3339(text).value(); }

constexpr std::string_view kAda = "20010000-0000-4000-8000-000000000000";
constexpr std::string_view kBob = "20020000-0000-4000-8000-000000000000";
constexpr std::string_view kCy = "20030000-0000-4000-8000-000000000000";

class InsightsCommand : public records_test::WriteTest {
 protected:
  void SetUp() override {
    WriteTest::SetUp();
    // Three persons exist in every test, so the contact alert counts how many of these three lack
    // a recent contact.
    for (std::string_view id : {kAda, kBob, kCy}) ws.put(stored_record("person", id, R"({"name":"p"})"));
  }
  // Stores an interaction that links one person at occurred_at, which is enough for it to act as
  // that person's contact.
  void contact(std::string_view id, std::string_view person, std::string_view occurred_at) {
    ws.put(stored_record("interaction", id,
                         R"({"occurred_at":")" + std::string(occurred_at) +
                             R"(","people":[{"person_id":")" + std::string(person) + R"("}]})"));
  }
  // On failure this records a failed expectation and returns an empty list, so callers check
  // emptiness before using front().
  std::vector<std::string> titles() {
    Result<Insights> insights = get_insights(state);
    EXPECT_TRUE(insights.ok());
    std::vector<std::string> out;
    if (insights.ok()) {
      for (const InsightItem& item : insights.value().items) out.push_back(item.title);
    }
    return out;
  }
};

// Each case expects 2 when Ada's contact is recent (Bob and Cy were never contacted) and 3 when it
// is not.
TEST_F(InsightsCommand, RecentContactBoundary) {
  // Now: 2024-05-07 12:00 UTC. 91 days before is 2024-02-06 12:00 UTC.
  const ScopedLocalTime clock(at("2024-05-07T12:00:00Z"), LocalZone::utc());
  struct Case {
    const char* occurred_at;
    const char* first_title;
  };
  const Case cases[] = {
      {"2024-04-07T12:00:00Z", "2 位好友需要联系"},       // 30 days ago
      {"2024-02-06T13:00:00Z", "2 位好友需要联系"},       // 90 days and 23 hours ago
      {"2024-02-06T20:00:00+08:00", "3 位好友需要联系"},  // exactly 91 days ago
      {"2024-02-06T12:00:01Z", "2 位好友需要联系"},       // one second short of 91 days
  };
  for (const Case& c : cases) {
    // The same interaction id is reused, so each case replaces the previous one. Case three
    // expects 3, which holds only if the earlier, more recent date is gone.
    contact("10010000-0000-4000-8000-000000000000", kAda, c.occurred_at);
    const std::vector<std::string> got = titles();
    ASSERT_FALSE(got.empty()) << c.occurred_at;
    EXPECT_EQ(got.front(), c.first_title) << c.occurred_at;
  }
}

// At this instant the local date is 2 May, while UTC is still 1 May. The streak of 3 comes from
// local 2 May (Ada), 1 May and 30 April (Bob). Reminder 3001 (1 May local) is overdue and 3003 is
// due today, while the ignored and completed ones are skipped.
TEST_F(InsightsCommand, InsightTable) {
  // Local time UTC+8, 00:30 on 2 May; in UTC it is still 1 May.
  const ScopedLocalTime clock(at("2024-05-01T16:30:00Z"), LocalZone::fixed(8 * 3600));
  // Everyone contacted lately; a stored last contact counts as much as an interaction.
  ws.put(stored_record("person", kCy, R"({"name":"Cy","last_contact_at":"2024-04-30T00:00:00Z"})"));
  contact("10010000-0000-4000-8000-000000000000", kAda, "2024-05-02T00:10:00+08:00");
  contact("10020000-0000-4000-8000-000000000000", kBob, "2024-05-01T21:00:00+08:00");
  contact("10030000-0000-4000-8000-000000000000", kBob, "2024-04-30T21:00:00+08:00");
  ws.put(stored_record("reminder", "30010000-0000-4000-8000-000000000000",
                       R"({"status":"pending","due_at":"2024-05-01T23:30:00+08:00"})"));
  // Ignored reminders are not the user's to do any more.
  ws.put(stored_record("reminder", "30020000-0000-4000-8000-000000000000",
                       R"({"status":"ignored","due_at":"2024-04-01T09:00:00+08:00"})"));
  ws.put(stored_record("reminder", "30030000-0000-4000-8000-000000000000",
                       R"({"status":"pending","due_at":"2024-05-02T18:00:00+08:00"})"));
  ws.put(stored_record("reminder", "30040000-0000-4000-8000-000000000000",
                       R"({"status":"completed","due_at":"2024-05-02T18:00:00+08:00"})"));
  // There is no contact alert because all three persons are recent, so the list starts with the
  // overdue alert.
  EXPECT_EQ(titles(), (std::vector<std::string>{"1 条提醒已过期", "今日 1 条待办", "连续 3 天！"}));

  Result<Insights> insights = get_insights(state);
  ASSERT_TRUE(insights.ok());
  EXPECT_EQ(to_json_text(insights.value().items.back()),
            R"({"type":"observation","title":"连续 3 天！",)"
            R"("description":"保持这个节奏，你的社交网络正在健康增长。","icon":"award",)"
            R"("action_label":null,"action_route":null})");
}

TEST_F(InsightsCommand, FutureContactsDoNotCountAndTheStreakTip) {
  const ScopedLocalTime clock(at("2024-05-07T12:00:00Z"), LocalZone::utc());
  // Dated next week: not yet a contact, and no part of today's streak.
  contact("10010000-0000-4000-8000-000000000000", kAda, "2024-05-14T12:00:00Z");
  EXPECT_EQ(titles(), (std::vector<std::string>{"3 位好友需要联系", "开始新的连续记录"}));
}

// With no workspace connected, get_insights passes on the load error, whose message is checked
// here.
TEST(InsightsCommandWithoutWorkspace, EmptyAndMissing) {
  AppState state;
  EXPECT_EQ(get_insights(state).error().message, "Workspace 未连接。");
}

}  // namespace
}  // namespace quillory
