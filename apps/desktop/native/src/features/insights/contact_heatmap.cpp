/*
 * Counts interactions per day over a window ending today, and counts logged moods. build_heatmap
 * maps each interaction's written day to a slot in a fixed-size counter vector. count_moods and
 * distinct_mood_count both go through mood_of, which admits only non-empty string moods.
 */
#include "features/insights/contact_heatmap.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "features/insights/contact_days.h"
#include "records/record_readers.h"

namespace quillory {
namespace {

// A missing mood, a non-string mood and an empty mood all count as no mood.
std::optional<std::string_view> mood_of(const EntityDocument& interaction) {
  const json::Value* mood = record_field(interaction, "mood");
  if (mood == nullptr || !mood->is_string() || mood->as_string().empty()) return std::nullopt;
  return std::string_view(mood->as_string());
}

}  // namespace

std::vector<HeatmapDay> build_heatmap(const std::vector<const EntityDocument*>& interactions,
                                      int64_t days, int64_t today) {
  std::vector<HeatmapDay> items;
  if (days <= 0) return items;
  // first is the oldest day shown. With days = 3 and today on 7 May, first is 5 May.
  const int64_t first = today - (days - 1);
  std::vector<int64_t> counts(static_cast<size_t>(days), 0);
  for (const EntityDocument* interaction : interactions) {
    const std::optional<int64_t> day = interaction_day(*interaction);
    // The range check keeps the index within [0, days). Days outside the window, and records with
    // no day, are dropped.
    if (day && *day >= first && *day <= today) ++counts[static_cast<size_t>(*day - first)];
  }
  items.reserve(counts.size());
  for (int64_t i = 0; i < days; ++i) {
    items.push_back({day_text(first + i), counts[static_cast<size_t>(i)]});
  }
  return items;
}

std::vector<MoodCount> count_moods(const std::vector<const EntityDocument*>& interactions) {
  std::vector<MoodCount> moods;
  std::unordered_map<std::string_view, size_t> at;
  for (const EntityDocument* interaction : interactions) {
    const std::optional<std::string_view> mood = mood_of(*interaction);
    if (!mood) continue;
    // try_emplace records where each new mood sits in moods, keeping first-seen order until
    // order_mood_counts reorders the list.
    auto [entry, added] = at.try_emplace(*mood, moods.size());
    if (added) moods.push_back({std::string(*mood), 0});
    ++moods[entry->second].count;
  }
  order_mood_counts(moods);
  return moods;
}

int64_t distinct_mood_count(const std::vector<const EntityDocument*>& interactions) {
  std::unordered_set<std::string_view> moods;
  for (const EntityDocument* interaction : interactions) {
    if (const std::optional<std::string_view> mood = mood_of(*interaction)) moods.insert(*mood);
  }
  return static_cast<int64_t>(moods.size());
}

}  // namespace quillory
