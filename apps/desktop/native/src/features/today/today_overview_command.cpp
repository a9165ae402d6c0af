/*
 * Builds the Today screen's overview from one freshly loaded indexed snapshot. A single pass over
 * its documents counts each record kind, keeps the person records and picks out the reminders due
 * today or overdue. The newest interactions then come from the shared interaction order, the two
 * reminder lists are sorted by due instant, and stale people are summarised and ranked. Every time
 * comparison uses the one LocalTime taken at the start of the call, so all lists agree on "now"
 * and "today". The project fields, important dates and charts are never set here and keep their
 * value-initialised defaults.
 */
#include "features/today/today_overview_command.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/interactions/interaction_order.h"
#include "features/interactions/interaction_views.h"
#include "features/people/person_context.h"
#include "features/reminders/reminder_due.h"
#include "features/reminders/reminder_views.h"
#include "records/last_contact.h"
#include "records/local_time.h"
#include "records/record_index.h"
#include "records/record_readers.h"
#include "records/stale_person.h"

namespace quillory {
namespace {

// Compares the envelope's type text with the kind's name. A record whose type matches none of the
// kinds tested in the loop below is counted in no field.
bool is_kind(const EntityDocument& record, EntityType kind) {
  return record.envelope.type == entity_type_name(kind);
}

// Indexes of `keys` in the order of their keys; descending when `newest_first`; equal keys
// keep their order.
std::vector<size_t> order_by(const std::vector<std::string>& keys, bool newest_first) {
  std::vector<size_t> order(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The comparator is strict, so stable_sort keeps equal keys in input order in both directions.
  // For keys {"b","a","b"}, ascending gives {1,0,2} and descending gives {0,2,1}.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return newest_first ? keys[a] > keys[b] : keys[a] < keys[b];
  });
  return order;
}

// Earliest due first, by instant.
void sort_by_due(std::vector<ReminderView>& views, const LocalTime& local) {
  std::vector<std::string> keys;
  keys.reserve(views.size());
  // Each key is computed once per view, not inside the comparator. The order of local.order_key
  // follows the due instant, so a bare date sorts as its local midnight, as the local-day test
  // shows.
  for (const ReminderView& view : views) keys.push_back(local.order_key(view.due_at));
  std::vector<ReminderView> sorted;
  sorted.reserve(views.size());
  // Views are moved out by index into a new vector, and the moved-from originals are dropped when
  // `sorted` replaces `views`.
  for (size_t index : order_by(keys, false)) sorted.push_back(std::move(views[index]));
  views = std::move(sorted);
}

// People not contacted for sixty days, by the derived last contact: starred first, then
// the more important, then the longest out of touch (nobody's contact at all first), then
// by name.
std::vector<PersonSummary> stale_person_summaries(const std::vector<const EntityDocument*>& persons,
                                                  const IndexedSnapshot& records, const LocalTime& local) {
  // One last-contact index is built for all people and shared with PersonContext, so the stale
  // check and the summary read the same derived contact.
  const LastContactIndex contacts(records, local);
  const PersonContext people(records, contacts);
  struct Row {
    PersonSummary summary;
    std::optional<std::string> contact_key;
  };
  std::vector<Row> rows;
  for (const EntityDocument* person : persons) {
    // The sixty-day boundary is by instant and exclusive: a contact exactly sixty days ago is
    // current, and one a second earlier is stale.
    if (!is_stale_person(*person, contacts)) continue;
    Row row{people.summary(*person), std::nullopt};
    // The key is taken from the summary's derived last contact, not from the stored field. A
    // person with no contact gets nullopt, which std::optional orders below any value.
    if (row.summary.last_contact_at) row.contact_key = local.order_key(*row.summary.last_contact_at);
    rows.push_back(std::move(row));
  }
  // The rows stay where they are; only their places are sorted.
  std::vector<Row*> order;
  order.reserve(rows.size());
  // These pointers stay valid because `rows` is not resized after this point.
  for (Row& row : rows) order.push_back(&row);
  // Ranks starred people first, then higher importance, then the older contact key, then the name.
  // Fully equal rows keep the order of `persons`, which is snapshot order. For example, "c older"
  // (2025-12-31T23:00Z) ranks before "b old" (2026-01-01T00:00Z).
  std::stable_sort(order.begin(), order.end(), [](const Row* a, const Row* b) {
    if (a->summary.is_starred != b->summary.is_starred) return a->summary.is_starred;
    if (a->summary.importance != b->summary.importance) return a->summary.importance > b->summary.importance;
    if (a->contact_key != b->contact_key) return a->contact_key < b->contact_key;  // none first
    return a->summary.name < b->summary.name;
  });
  std::vector<PersonSummary> summaries;
  summaries.reserve(rows.size());
  // Summaries are moved out in ranked order. `rows` is left holding emptied summaries and ends on
  // return.
  for (Row* row : order) summaries.push_back(std::move(row->summary));
  return summaries;
}

}  // namespace

// Fails only when the snapshot cannot be loaded, and that error is passed on unchanged. An empty
// workspace yields the value-initialised overview.
Result<TodayOverview> get_today_overview(AppState& state) {
  // Read once, so every today, overdue and stale decision in this call uses the same instant and
  // zone.
  const LocalTime local = LocalTime::current();
  Result<IndexedSnapshot> loaded = IndexedSnapshot::load(state.workspace());
  if (!loaded.ok()) return std::move(loaded).error();
  const IndexedSnapshot& records = *loaded;

  TodayOverview overview;
  std::vector<const EntityDocument*> persons;
  for (const DocumentRef& ref : records.snapshot().documents) {
    const EntityDocument& record = *ref;
    if (is_kind(record, EntityType::Person)) {
      ++overview.person_count;
      // Pointers into the snapshot stay valid while `loaded` lives, and that covers the stale pass
      // at the end.
      persons.push_back(&record);
    } else if (is_kind(record, EntityType::Organization)) {
      ++overview.organization_count;
    } else if (is_kind(record, EntityType::Tag)) {
      ++overview.tag_count;
    } else if (is_kind(record, EntityType::Relationship)) {
      ++overview.relationship_count;
    } else if (is_kind(record, EntityType::Interaction)) {
      ++overview.interaction_count;
    } else if (is_kind(record, EntityType::Reminder)) {
      // Counts every open reminder, whatever its due date. The count test shows that completed and
      // ignored ones are left out.
      if (is_open_reminder(record)) ++overview.pending_reminder_count;
      const bool due_today = is_open_reminder(record) && is_due_today(record_text(record, "due_at"), local);
      // A reminder can be both due today and overdue. At 08:30 in UTC+8, one due at 07:00 that day
      // lands in both lists.
      const bool overdue = is_overdue_pending_reminder(record, local);
      // Reminders that belong in neither list skip the cost of building a view.
      if (!due_today && !overdue) continue;
      ReminderView view = build_reminder_view(record, records, local);
      // The view is copied into today's list and moved into the overdue list, so a reminder in
      // both lists is built only once.
      if (due_today) overview.today_reminders.push_back(view);
      if (overdue) overview.overdue_reminders.push_back(std::move(view));
    }
  }

  // The newest contacts by the instant they name; only the ones shown get a view.
  const std::shared_ptr<const InteractionOrder> order = interaction_order(records);
  // Takes at most kRecentInteractionCount positions, newest first by instant in the local zone.
  // Only those few get a full view, and the tests show that ties keep snapshot order.
  for (size_t position : newest_positions(*order, local, kRecentInteractionCount)) {
    overview.recent_interactions.push_back(build_interaction_view(*order->interactions[position], records));
  }

  sort_by_due(overview.today_reminders, local);
  sort_by_due(overview.overdue_reminders, local);
  // The counts are the list lengths after filtering, so they always match what the lists hold.
  overview.today_reminder_count = static_cast<int64_t>(overview.today_reminders.size());
  overview.overdue_reminder_count = static_cast<int64_t>(overview.overdue_reminders.size());
  // Runs last, once `persons` holds every person record of the snapshot.
  overview.stale_persons = stale_person_summaries(persons, records, local);
  return overview;
}

}  // namespace quillory
