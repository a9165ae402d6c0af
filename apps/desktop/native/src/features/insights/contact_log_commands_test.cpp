/*
 * Tests the insight commands end to end, against a workspace on disk with a scoped local clock and
 * zone. Interactions are written as files through the WriteTest fixture, and each answer is
 * compared as JSON text. The cases cover local days around midnight and clock changes, the heatmap
 * window and its bounds, mood order and achievement stamps, and the error returned when no
 * workspace is connected.
 */
#include "features/insights/contact_log_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "records/local_time.h"
#include "records/write_test_support.h"
#include "shapes/codec.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

Timestamp at(std::string_view text) { return Timestamp::parse_rfc3339(text).value(); }

// The cases that use this zone depend on the America/New_York zone being found.
LocalZone new_york() { return LocalZone::named("America/New_York").value(); }

class ContactLogCommands : public records_test::WriteTest {
 protected:
  // An interaction file with these fields.
  void log(std::string fields) {
    char id[40];
    // Ids come from count_, which keeps growing across forget_interactions, so a later case never
    // reuses an earlier id.
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", ++count_);
    ws.put(testing::stored_record("interaction", id, fields));
  }
  void log_at(std::string_view occurred_at) {
    log(R"({"title":"t","occurred_at":")" + std::string(occurred_at) + R"("})");
  }
  // Removes the interactions directory under the workspace, so each table case starts from an
  // empty log.
  void forget_interactions() { std::filesystem::remove_all(std::filesystem::path(ws.path()) / "interactions"); }
  int count_ = 0;
};

TEST_F(ContactLogCommands, StreakTableWithClockAndZone) {
  struct Case {
    const char* name;
    const char* now;
    LocalZone zone;
    std::vector<std::string> occurred;
    std::string expected;
  };
  const LocalZone east8 = LocalZone::fixed(8 * 3600);
  const std::vector<std::string> around_midnight = {"2024-05-02T00:10:00+08:00",
                                                    "2024-05-01T21:00:00+08:00"};
  // At UTC+8, 16:30Z is 00:30 on 2 May, so the written days 1 and 2 May give a streak of 2. At
  // 15:59:59Z it is still 1 May locally: upper_bound skips 2 May, current counts only 1 May, and
  // longest stays 2. In the clock-change cases, the written dates alone decide the days, whatever
  // their offsets.
  const Case cases[] = {
      // 00:30 in UTC+8 is already the new local day, though it is still yesterday in UTC.
      {"UTC+8 just after midnight", "2024-05-01T16:30:00Z", east8, around_midnight,
       R"({"current_streak":2,"longest_streak":2,"last_active_date":"2024-05-02"})"},
      {"UTC+8 just before midnight", "2024-05-01T15:59:59Z", east8, around_midnight,
       R"({"current_streak":1,"longest_streak":2,"last_active_date":"2024-05-02"})"},
      // New York moved to summer time on 10 March 2024: 04:30 UTC is 00:30 on the 11th.
      {"after the spring clock change", "2024-03-11T04:30:00Z", new_york(),
       {"2024-03-09T20:00:00-05:00", "2024-03-10T09:00:00-04:00", "2024-03-11T00:10:00-04:00"},
       R"({"current_streak":3,"longest_streak":3,"last_active_date":"2024-03-11"})"},
      // ... and back to winter time on 3 November 2024: 04:30 UTC is 23:30 on the 3rd.
      {"after the autumn clock change", "2024-11-04T04:30:00Z", new_york(),
       {"2024-11-02T12:00:00-04:00", "2024-11-03T12:00:00-05:00"},
       R"({"current_streak":2,"longest_streak":2,"last_active_date":"2024-11-03"})"},
      {"yesterday only", "2024-05-07T12:00:00Z", LocalZone::utc(), {"2024-05-06T12:00:00Z"},
       R"({"current_streak":0,"longest_streak":1,"last_active_date":"2024-05-06"})"},
      {"a run, a gap and today", "2024-05-07T12:00:00Z", LocalZone::utc(),
       {"2024-05-03T12:00:00Z", "2024-05-04T12:00:00Z", "2024-05-05T12:00:00Z",
        "2024-05-07T08:00:00Z", "2024-05-07T09:00:00Z", "not a time"},
       R"({"current_streak":1,"longest_streak":3,"last_active_date":"2024-05-07"})"},
      {"nothing logged", "2024-05-07T12:00:00Z", LocalZone::utc(), {},
       R"({"current_streak":0,"longest_streak":0,"last_active_date":null})"},
  };
  for (const Case& c : cases) {
    forget_interactions();
    for (const std::string& occurred : c.occurred) log_at(occurred);
    // get_streak and tick_streak below read the clock and zone set here. The interaction files for
    // the case are already written.
    const ScopedLocalTime clock(at(c.now), c.zone);
    Result<StreakView> streak = get_streak(state);
    ASSERT_TRUE(streak.ok()) << c.name;
    EXPECT_EQ(to_json_text(streak.value()), c.expected) << c.name;
    Result<StreakView> ticked = tick_streak(state);
    ASSERT_TRUE(ticked.ok()) << c.name;
    // tick_streak must give exactly the same view as get_streak.
    EXPECT_EQ(ticked.value(), streak.value()) << c.name;
  }
}

TEST_F(ContactLogCommands, HeatmapCountsOnTheLocalDate) {
  log_at("2024-05-02T00:10:00+08:00");
  log_at("2024-05-01T21:00:00+08:00");
  // In UTC+8 this is 2 May, but the heatmap counts the written date. So 1 May gets 2 contacts and
  // 2 May gets 1.
  log_at("2024-05-01T20:00:00Z");  // 04:00 on 2 May in UTC+8, but written as 1 May
  const ScopedLocalTime clock(at("2024-05-01T16:30:00Z"), LocalZone::fixed(8 * 3600));
  Result<Heatmap> two = get_heatmap(2, std::nullopt, state);
  ASSERT_TRUE(two.ok());
  EXPECT_EQ(to_json_text(two.value()),
            R"({"items":[{"date":"2024-05-01","count":2},{"date":"2024-05-02","count":1}]})");
  // A person makes no difference.
  Result<Heatmap> for_person = get_heatmap(2, 12345, state);
  ASSERT_TRUE(for_person.ok());
  EXPECT_EQ(for_person.value(), two.value());

  // With no days given, the window is 365 days long and ends on local today, 2 May.
  Result<Heatmap> year = get_heatmap(std::nullopt, std::nullopt, state);
  ASSERT_TRUE(year.ok());
  ASSERT_EQ(year.value().items.size(), 365u);
  EXPECT_EQ(year.value().items.back().date, "2024-05-02");
  // A negative count gives an empty heatmap, while a huge count is capped by heatmap_day_count at
  // 3660 days.
  EXPECT_TRUE(get_heatmap(-3, std::nullopt, state).value().items.empty());
  EXPECT_EQ(get_heatmap(int64_t{1} << 40, std::nullopt, state).value().items.size(), 3660u);
}

TEST_F(ContactLogCommands, MoodsAndAchievements) {
  for (const char* mood : {"开心", "正式", "深聊", "开心"}) {
    log(R"({"occurred_at":"2024-05-07T09:00:00Z","mood":")" + std::string(mood) + R"("})");
  }
  // The .25 s fraction appears as .250 in earned_at, and both badges carry the same time because
  // the scoped clock does not move.
  const ScopedLocalTime clock(at("2024-05-07T12:00:00.25Z"), LocalZone::utc());
  Result<MoodStats> moods = get_mood_stats(state);
  ASSERT_TRUE(moods.ok());
  // 开心 is logged twice, so it leads. The two single moods follow in first-seen order.
  EXPECT_EQ(to_json_text(moods.value()),
            R"({"items":[{"mood":"开心","count":2},{"mood":"正式","count":1},{"mood":"深聊","count":1}]})");

  Result<std::vector<AchievementItem>> checked = check_achievements(state);
  ASSERT_TRUE(checked.ok());
  // Four interactions earn first_interaction, and three distinct moods earn deep_conversations.
  // The streak of 1 and the other counts stay below every other threshold.
  EXPECT_EQ(to_json_text(checked.value()),
            R"([{"slug":"first_interaction","name":"初次联系","description":null,"icon":null,)"
            R"("category":"milestone","secret":false,"earned_at":"2024-05-07T12:00:00.250+00:00",)"
            R"("seen":null},{"slug":"deep_conversations","name":"深度交流","description":null,)"
            R"("icon":null,"category":"mood","secret":false,)"
            R"("earned_at":"2024-05-07T12:00:00.250+00:00","seen":null}])");
  Result<AchievementList> listed = get_achievements(state);
  ASSERT_TRUE(listed.ok());
  // get_achievements must wrap exactly the list that check_achievements returns.
  EXPECT_EQ(to_json_text(listed.value()), R"({"items":)" + to_json_text(checked.value()) + "}");
}

// A default AppState has no workspace, so every command returns the snapshot's
// WorkspaceUnavailable error.
TEST(ContactLogCommandsWithoutWorkspace, AnswerTheSnapshotError) {
  AppState state;
  Result<StreakView> streak = get_streak(state);
  ASSERT_FALSE(streak.ok());
  EXPECT_EQ(streak.error().message, "Workspace 未连接。");
  EXPECT_EQ(streak.error().code, ErrorCode::WorkspaceUnavailable);
  EXPECT_FALSE(get_heatmap(std::nullopt, std::nullopt, state).ok());
  EXPECT_FALSE(get_mood_stats(state).ok());
  EXPECT_FALSE(check_achievements(state).ok());
  EXPECT_FALSE(get_achievements(state).ok());
}

}  // namespace
}  // namespace quillory
