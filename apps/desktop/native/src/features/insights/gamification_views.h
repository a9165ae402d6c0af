#pragma once

// What the contact log earns: the streak, the day-by-day heatmap, mood counts, insight
// tips and achievements. All are worked out again on every call; none is stored.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillory {

struct StreakView {
  int64_t current_streak = 0;
  int64_t longest_streak = 0;
  std::optional<std::string> last_active_date;  // "%Y-%m-%d"
  bool operator==(const StreakView&) const = default;
};

struct HeatmapDay {
  std::string date;  // "%Y-%m-%d"
  int64_t count = 0;
  bool operator==(const HeatmapDay&) const = default;
};

struct Heatmap {
  std::vector<HeatmapDay> items;  // oldest first, ending today
  bool operator==(const Heatmap&) const = default;
};

struct MoodCount {
  std::string mood;
  int64_t count = 0;
  bool operator==(const MoodCount&) const = default;
};

struct MoodStats {
  std::vector<MoodCount> items;
  bool operator==(const MoodStats&) const = default;
};

struct InsightItem {
  std::string type;  // "alert", "observation" or "suggestion"
  std::string title;
  std::string description;
  std::optional<std::string> icon;
  std::optional<std::string> action_label;
  std::optional<std::string> action_route;
  bool operator==(const InsightItem&) const = default;
};

struct Insights {
  std::vector<InsightItem> items;
  bool operator==(const Insights&) const = default;
};

struct AchievementItem {
  std::string slug;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> icon;
  std::string category;  // "milestone", "streak", "mood" or "network"
  bool secret = false;
  std::optional<std::string> earned_at;
  std::optional<bool> seen;
  bool operator==(const AchievementItem&) const = default;
};

struct AchievementList {
  std::vector<AchievementItem> items;
  bool operator==(const AchievementList&) const = default;
};

void write_json(const StreakView& streak, std::string& out);
void write_json(const HeatmapDay& day, std::string& out);
void write_json(const Heatmap& heatmap, std::string& out);
void write_json(const MoodCount& mood, std::string& out);
void write_json(const MoodStats& moods, std::string& out);
void write_json(const InsightItem& item, std::string& out);
void write_json(const Insights& insights, std::string& out);
void write_json(const AchievementItem& item, std::string& out);
void write_json(const AchievementList& list, std::string& out);

// Most used first; equal counts by the byte order of the mood text, so that every call
// answers the same order.
void order_mood_counts(std::vector<MoodCount>& moods);

}  // namespace quillory
