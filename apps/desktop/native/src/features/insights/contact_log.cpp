/*
 * Loads one indexed snapshot and one local clock reading, then sorts the snapshot's documents by
 * envelope type into interactions, reminders and persons. streak_of and streak_view derive the
 * streak numbers, and their view, from the loaded log.
 */
#include "features/insights/contact_log.h"

#include <utility>

namespace quillory {

Result<ContactLog> load_contact_log(AppState& state) {
  Result<IndexedSnapshot> loaded = IndexedSnapshot::load(state.workspace());
  if (!loaded.ok()) return std::move(loaded).error();
  // The three vectors hold pointers to documents in the snapshot kept in records. They are
  // meaningful only while this ContactLog holds that snapshot.
  ContactLog log{std::move(loaded).value(), LocalTime::current(), 0, {}, {}, {}};
  // today comes from the clock's local date text. If that text gives no day, today falls back to
  // day 0.
  log.today = written_day(log.clock.today()).value_or(0);
  for (const DocumentRef& record : log.records.snapshot().documents) {
    const std::string& type = record->envelope.type;
    if (type == "interaction") {
      log.interactions.push_back(record.get());
    } else if (type == "reminder") {
      log.reminders.push_back(record.get());
    } else if (type == "person") {
      log.persons.push_back(record.get());
    }
  }
  return log;
}

StreakInfo streak_of(const ContactLog& log) {
  std::vector<int64_t> days;
  days.reserve(log.interactions.size());
  for (const EntityDocument* interaction : log.interactions) {
    // Interactions whose occurred_at gives no day are left out of the streak.
    if (std::optional<int64_t> day = interaction_day(*interaction)) days.push_back(*day);
  }
  return compute_streak(std::move(days), log.today);
}

StreakView streak_view(const StreakInfo& streak) {
  StreakView view;
  view.current_streak = streak.current;
  view.longest_streak = streak.longest;
  // last_active_date is set only when at least one dated interaction exists.
  if (streak.last_active_day) view.last_active_date = day_text(*streak.last_active_day);
  return view;
}

}  // namespace quillory
