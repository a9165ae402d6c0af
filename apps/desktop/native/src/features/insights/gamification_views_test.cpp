/*
 * Golden-text tests that fix the exact JSON each view writes through to_json_text. They pin key
 * order, null for empty optionals, [] for empty lists and raw UTF-8 text. They also show that a
 * bare vector of achievements is written as an array with no items wrapper. The last test checks
 * order_mood_counts.
 */
#include "features/insights/gamification_views.h"

#include <gtest/gtest.h>

#include "shapes/codec.h"

namespace quillory {
namespace {

TEST(GamificationViewsTest, StreakAndHeatmapGoldens) {
  // A default StreakView writes zero counts, and last_active_date comes out as null rather than
  // being left out.
  EXPECT_EQ(to_json_text(StreakView{}),
            R"({"current_streak":0,"longest_streak":0,"last_active_date":null})");
  EXPECT_EQ(to_json_text(StreakView{1, 3, std::string("2024-05-07")}),
            R"({"current_streak":1,"longest_streak":3,"last_active_date":"2024-05-07"})");
  EXPECT_EQ(to_json_text(Heatmap{}), R"({"items":[]})");
  EXPECT_EQ(to_json_text(Heatmap{{{"2024-05-06", 0}, {"2024-05-07", 2}}}),
            R"({"items":[{"date":"2024-05-06","count":0},{"date":"2024-05-07","count":2}]})");
}

TEST(GamificationViewsTest, MoodAndInsightGoldens) {
  EXPECT_EQ(to_json_text(MoodStats{}), R"({"items":[]})");
  EXPECT_EQ(to_json_text(MoodStats{{{"开心", 2}, {" 开心", 1}}}),
            R"({"items":[{"mood":"开心","count":2},{"mood":" 开心","count":1}]})");
  EXPECT_EQ(to_json_text(Insights{}), R"({"items":[]})");
  // The braced values follow member order: type, title, description, icon, action_label,
  // action_route.
  EXPECT_EQ(to_json_text(Insights{{{"alert", "3 位好友需要联系", "说明", std::string("user"),
                                    std::nullopt, std::nullopt}}}),
            R"({"items":[{"type":"alert","title":"3 位好友需要联系","description":"说明",)"
            R"("icon":"user","action_label":null,"action_route":null}]})");
}

TEST(GamificationViewsTest, AchievementGoldensAsListAndBareArray) {
  const AchievementItem item{"first_interaction", "初次联系", std::nullopt, std::nullopt,
                             "milestone", false, std::string("2024-05-07T08:30:00+00:00"),
                             std::nullopt};
  const std::string golden =
      R"({"slug":"first_interaction","name":"初次联系","description":null,"icon":null,)"
      R"("category":"milestone","secret":false,"earned_at":"2024-05-07T08:30:00+00:00",)"
      R"("seen":null})";
  EXPECT_EQ(to_json_text(item), golden);
  EXPECT_EQ(to_json_text(AchievementList{{item, item}}), R"({"items":[)" + golden + "," + golden + "]}");
  // The same item text appears with and without the items wrapper, so a vector and an
  // AchievementList differ only in the outer object.
  EXPECT_EQ(to_json_text(std::vector<AchievementItem>{item}), "[" + golden + "]");
  EXPECT_EQ(to_json_text(std::vector<AchievementItem>{}), "[]");
  EXPECT_EQ(to_json_text(AchievementList{}), R"({"items":[]})");
  EXPECT_EQ(to_json_text(AchievementItem{"s", "n", std::string("d"), std::string("i"), "mood", true,
                                         std::nullopt, true}),
            R"({"slug":"s","name":"n","description":"d","icon":"i","category":"mood",)"
            R"("secret":true,"earned_at":null,"seen":true})");
}

TEST(GamificationViewsTest, MoodsByCountThenText) {
  // Expected trace: the count 3 entries come first, with "Calm" ahead of "开心" because 'C' is 0x43
  // and every byte of a Chinese character in UTF-8 is 0x80 or more. Among count 1, the space-led "
  // 开心" sorts first, then lower-case "calm", then "平静".
  std::vector<MoodCount> moods{{"平静", 1}, {"开心", 3}, {" 开心", 1}, {"Calm", 3}, {"calm", 1}};
  order_mood_counts(moods);
  EXPECT_EQ(moods, (std::vector<MoodCount>{
                       {"Calm", 3}, {"开心", 3}, {" 开心", 1}, {"calm", 1}, {"平静", 1}}));
}

}  // namespace
}  // namespace quillory
