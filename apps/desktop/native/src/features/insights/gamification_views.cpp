/*
 * Describes each insight view type as a constexpr shape that maps its members to JSON keys in a
 * fixed order, some marked optional. All nine shapes are gathered into one Registered object at
 * static initialization. Each write_json overload hands its value to the matching shape's write,
 * which writes the text into out. As the goldens in the test show, an empty optional is written as
 * null rather than left out. order_mood_counts is separate from the shapes and only sorts the mood
 * counts in place.
 */
#include "features/insights/gamification_views.h"

#include <algorithm>

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;

// The order of the fields here is the order of the keys in the written JSON, and the test goldens
// compare exact text. Reordering them changes the output.
constexpr auto kStreak = shapes::shape<StreakView>(
    "StreakView",
    field("current_streak", &StreakView::current_streak),
    field("longest_streak", &StreakView::longest_streak),
    field("last_active_date", &StreakView::last_active_date).optional());

constexpr auto kHeatmapDay = shapes::shape<HeatmapDay>(
    "HeatmapDay",
    field("date", &HeatmapDay::date),
    field("count", &HeatmapDay::count));

constexpr auto kHeatmap = shapes::shape<Heatmap>("Heatmap", field("items", &Heatmap::items));

constexpr auto kMoodCount = shapes::shape<MoodCount>(
    "MoodCount",
    field("mood", &MoodCount::mood),
    field("count", &MoodCount::count));

constexpr auto kMoodStats = shapes::shape<MoodStats>("MoodStats", field("items", &MoodStats::items));

using I = InsightItem;
constexpr auto kInsight = shapes::shape<I>(
    "InsightItem",
    field("type", &I::type),
    field("title", &I::title),
    field("description", &I::description),
    field("icon", &I::icon).optional(),
    field("action_label", &I::action_label).optional(),
    field("action_route", &I::action_route).optional());

constexpr auto kInsights = shapes::shape<Insights>("Insights", field("items", &Insights::items));

using A = AchievementItem;
constexpr auto kAchievement = shapes::shape<A>(
    "AchievementItem",
    field("slug", &A::slug),
    field("name", &A::name),
    field("description", &A::description).optional(),
    field("icon", &A::icon).optional(),
    field("category", &A::category),
    field("secret", &A::secret),
    field("earned_at", &A::earned_at).optional(),
    field("seen", &A::seen).optional());

constexpr auto kAchievements =
    shapes::shape<AchievementList>("AchievementList", field("items", &AchievementList::items));

// Every element shape is registered here together with the list shape that holds it: HeatmapDay
// with Heatmap, MoodCount with MoodStats, InsightItem with Insights, AchievementItem with
// AchievementList.
const shapes::Registered kRegistered(kStreak, kHeatmapDay, kHeatmap, kMoodCount, kMoodStats,
                                     kInsight, kInsights, kAchievement, kAchievements);

}  // namespace

// Callers choose the overload by argument type. Each one writes only through its own shape.
void write_json(const StreakView& streak, std::string& out) { kStreak.write(streak, out); }
void write_json(const HeatmapDay& day, std::string& out) { kHeatmapDay.write(day, out); }
void write_json(const Heatmap& heatmap, std::string& out) { kHeatmap.write(heatmap, out); }
void write_json(const MoodCount& mood, std::string& out) { kMoodCount.write(mood, out); }
void write_json(const MoodStats& moods, std::string& out) { kMoodStats.write(moods, out); }
void write_json(const InsightItem& item, std::string& out) { kInsight.write(item, out); }
void write_json(const Insights& insights, std::string& out) { kInsights.write(insights, out); }
void write_json(const AchievementItem& item, std::string& out) { kAchievement.write(item, out); }
void write_json(const AchievementList& list, std::string& out) { kAchievements.write(list, out); }

void order_mood_counts(std::vector<MoodCount>& moods) {
  // std::string compares through char_traits<char>, which orders chars as unsigned bytes. So UTF-8
  // text sorts by byte. For example, count 1 entries come out as " 开心" (space, 0x20), then "calm"
  // (0x63), then "平静" (bytes of 0x80 and up). The order is unaffected by std::sort being unstable:
  // two entries compare equal only when mood and count are both equal.
  std::sort(moods.begin(), moods.end(), [](const MoodCount& a, const MoodCount& b) {
    if (a.count != b.count) return a.count > b.count;
    return a.mood < b.mood;
  });
}

}  // namespace quillory
