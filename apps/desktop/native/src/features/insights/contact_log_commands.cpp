/*
 * Implements the insight commands over a freshly loaded ContactLog. Each command loads the log
 * itself and returns the load error unchanged on failure. Streak, heatmap and mood answers come
 * from the shared helpers, while achievements combine counts from the log with its streak.
 * check_achievements and get_achievements share one helper and differ only in wrapping.
 */
#include "features/insights/contact_log_commands.h"

#include <utility>

#include "features/insights/achievements.h"
#include "features/insights/contact_heatmap.h"
#include "features/insights/contact_log.h"
#include "features/insights/heatmap_days.h"

namespace quillory {
namespace {

// interactions counts every interaction record, dated or not, while the streak counts only dated
// ones.
Result<std::vector<AchievementItem>> earned_achievements(AppState& state) {
  Result<ContactLog> log = load_contact_log(state);
  if (!log.ok()) return std::move(log).error();
  AchievementCounts counts;
  counts.interactions = static_cast<int64_t>(log.value().interactions.size());
  counts.persons = static_cast<int64_t>(log.value().persons.size());
  counts.distinct_moods = distinct_mood_count(log.value().interactions);
  // The badge clock reads LocalTime afresh for each badge instead of reusing the reading stored in
  // the log.
  return evaluate_achievements(streak_of(log.value()), counts,
                               [] { return LocalTime::current().now(); });
}

}  // namespace

Result<StreakView> get_streak(AppState& state) {
  Result<ContactLog> log = load_contact_log(state);
  if (!log.ok()) return std::move(log).error();
  return streak_view(streak_of(log.value()));
}

Result<StreakView> tick_streak(AppState& state) { return get_streak(state); }

Result<Heatmap> get_heatmap(std::optional<int64_t> days, std::optional<int64_t> /*person_id*/,
                            AppState& state) {
  Result<ContactLog> log = load_contact_log(state);
  if (!log.ok()) return std::move(log).error();
  // heatmap_day_count bounds the window length, and the window ends on the log's local today.
  return Heatmap{
      build_heatmap(log.value().interactions, heatmap_day_count(days), log.value().today)};
}

Result<MoodStats> get_mood_stats(AppState& state) {
  Result<ContactLog> log = load_contact_log(state);
  if (!log.ok()) return std::move(log).error();
  return MoodStats{count_moods(log.value().interactions)};
}

Result<std::vector<AchievementItem>> check_achievements(AppState& state) {
  return earned_achievements(state);
}

Result<AchievementList> get_achievements(AppState& state) {
  Result<std::vector<AchievementItem>> items = earned_achievements(state);
  if (!items.ok()) return std::move(items).error();
  return AchievementList{std::move(items).value()};
}

}  // namespace quillory
