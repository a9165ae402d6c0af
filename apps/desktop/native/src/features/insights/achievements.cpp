/*
 * Turns a streak and three counts into the list of earned badges. A fixed table pairs each badge's
 * slug, display name and category with a predicate over StreakInfo and AchievementCounts.
 * evaluate_achievements walks the table in order and copies each badge whose predicate holds into
 * an AchievementItem, stamping it with its own call to the clock. Nothing is remembered between
 * calls, so a badge drops out again once its condition stops holding.
 */
#include "features/insights/achievements.h"

#include <string_view>

namespace quillory {
namespace {

struct Badge {
  std::string_view slug;
  std::string_view name;
  std::string_view category;
  // The table's lambdas capture nothing, so they convert to this plain function pointer and the
  // table can stay constexpr.
  bool (*earned)(const StreakInfo&, const AchievementCounts&);
};

// Table order is the output order. Thresholds are inclusive, so exactly 10 interactions earns
// ten_interactions and exactly 50 persons earns fifty_connections.
constexpr Badge kBadges[] = {
    {"first_interaction", "初次联系", "milestone",
     [](const StreakInfo&, const AchievementCounts& c) { return c.interactions >= 1; }},
    {"ten_interactions", "社交达人", "milestone",
     [](const StreakInfo&, const AchievementCounts& c) { return c.interactions >= 10; }},
    {"streak_3", "持续三天", "streak",
     [](const StreakInfo& s, const AchievementCounts&) { return s.current >= 3; }},
    {"streak_7", "一周连击", "streak",
     [](const StreakInfo& s, const AchievementCounts&) { return s.current >= 7; }},
    {"streak_30", "月度坚持", "streak",
     [](const StreakInfo& s, const AchievementCounts&) { return s.current >= 30; }},
    {"deep_conversations", "深度交流", "mood",
     [](const StreakInfo&, const AchievementCounts& c) { return c.distinct_moods >= 3; }},
    {"fifty_connections", "五十人脉", "network",
     [](const StreakInfo&, const AchievementCounts& c) { return c.persons >= 50; }},
    {"century_connections", "世纪人脉", "network",
     [](const StreakInfo&, const AchievementCounts& c) { return c.persons >= 100; }},
};

}  // namespace

std::vector<AchievementItem> evaluate_achievements(const StreakInfo& streak,
                                                   const AchievementCounts& counts,
                                                   const std::function<Timestamp()>& clock) {
  std::vector<AchievementItem> items;
  for (const Badge& badge : kBadges) {
    if (!badge.earned(streak, counts)) continue;
    AchievementItem item;
    item.slug = std::string(badge.slug);
    item.name = std::string(badge.name);
    item.category = std::string(badge.category);
    // The clock is called once per earned badge, so two badges carry different times if the clock
    // moves between calls.
    item.earned_at = clock().to_rfc3339_offset();
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace quillory
