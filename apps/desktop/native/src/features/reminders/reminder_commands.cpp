/*
 * Implements the reminder commands over one indexed snapshot of the workspace per call. Reads load
 * the snapshot, keep the reminder records a filter accepts, build views at a single LocalTime
 * reading, and sort them by due instant into one unpaged page. Create builds a new-record
 * mutation. Every other change goes through change_reminder: it finds the record for write, lets a
 * per-command lambda fill the field changes, stamps updated_at, and hands the mutation and a view
 * built in advance to finish_update. Link numbers in a payload become stored UUID text through
 * kLinks, in that table's order.
 */
#include "features/reminders/reminder_commands.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/reminders/reminder_due.h"
#include "features/reminders/reminder_notice.h"
#include "features/reminders/reminder_views.h"
#include "records/local_time.h"
#include "records/numeric_id.h"
#include "records/record_create.h"
#include "records/record_delete.h"
#include "records/record_index.h"
#include "records/record_readers.h"
#include "records/record_update.h"
#include "records/write_outcomes.h"

namespace quillory {
namespace {

// Ties one payload link field to its stored key and record kind. The pointer to member lets create
// and update loop over kLinks instead of repeating each field.
struct LinkField {
  std::string_view key;
  EntityType kind;
  std::optional<int64_t> ReminderPayload::*number;
};

// In the order links are resolved.
constexpr LinkField kLinks[] = {
    {"person_id", EntityType::Person, &ReminderPayload::person_id},
    {"organization_id", EntityType::Organization, &ReminderPayload::organization_id},
    {"interaction_id", EntityType::Interaction, &ReminderPayload::interaction_id},
    {"project_id", EntityType::Project, &ReminderPayload::project_id},
};

// The canonical UUID text of the record the number names; none when it names none.
std::optional<std::string> resolve_link(EntityType kind, int64_t number, const IndexedSnapshot& records) {
  // A number that matches no record of this kind gives none, even when it matches a record of
  // another kind. The create test, whose organization_id holds a person's number, relies on this.
  const EntityDocument* record = records.find(kind, number);
  if (record == nullptr) return std::nullopt;
  // The stored link is the record's UUID text, not the number. matches() reads it back with
  // record_reference and compares it through numeric_id.
  return record->envelope.id.to_string();
}

bool is_reminder(const EntityDocument& record) {
  // Compares the stored type name text, so only envelopes whose type is exactly the Reminder name
  // are listed.
  return record.envelope.type == entity_type_name(EntityType::Reminder);
}

// Sorted by due time, earliest first by instant; empty due times last; ties keep their
// order. Then the whole list as one page.
Page<ReminderView> due_order_page(std::vector<ReminderView> views, const LocalTime& local) {
  // Each key pairs the order key of a view's due text with the view's position. The sort then
  // moves small pairs, and each view is moved only once afterwards.
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(views.size());
  for (size_t i = 0; i < views.size(); ++i) keys.emplace_back(local.order_key(views[i].due_at), i);
  // stable_sort keeps snapshot order for equal keys. In the sort test a bare day, whose local
  // start is 16:00Z the day before in the fixture zone, sorts ahead of 08:30+08:00, which is
  // 00:30Z.
  std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    const bool a_empty = views[a.second].due_at.empty();
    const bool b_empty = views[b.second].due_at.empty();
    // Empty due texts go after all others whatever their key. When exactly one side is empty, a
    // precedes b only if b is the empty one.
    if (a_empty != b_empty) return b_empty;
    return a.first < b.first;
  });
  Page<ReminderView> page;
  page.items.reserve(views.size());
  // Each index appears once in keys, so each view is moved out exactly once.
  for (auto& [key, index] : keys) page.items.push_back(std::move(views[index]));
  // total counts every match and offset is 0, yet limit still reports kDefaultPageLimit. The test
  // with 120 matches expects all 120 items alongside a limit of 50.
  page.total = static_cast<int64_t>(page.items.size());
  page.limit = kDefaultPageLimit;
  page.offset = 0;
  return page;
}

bool matches(const ReminderQuery& query, const EntityDocument& reminder) {
  // Compares the stored status, not the effective one, so a status filter of overdue matches
  // nothing unless a record stores that word.
  if (query.status && record_text(reminder, "status") != *query.status) return false;
  // An absent query number accepts any record. A present one needs a stored link that parses as a
  // UUID and whose numeric_id equals it, so link text that is no UUID never matches.
  const auto linked = [&](std::string_view key, const std::optional<int64_t>& number) {
    if (!number) return true;
    const std::optional<Uuid> id = record_reference(reminder, key);
    return id && numeric_id(*id) == *number;
  };
  return linked("person_id", query.person_id) && linked("project_id", query.project_id);
}

// The reminders kept by `keep`, as views taken at `local`, in due order.
Result<Page<ReminderView>> reminder_list(AppState& state, const LocalTime& local,
                                         const std::function<bool(const EntityDocument&)>& keep) {
  // One snapshot feeds both the filter and build_reminder_view, so linked people and projects are
  // read from the same state as the reminders.
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  std::vector<ReminderView> views;
  for (const DocumentRef& record : records->snapshot().documents) {
    // The type check runs first, so keep only ever sees reminder records.
    if (is_reminder(*record) && keep(*record)) views.push_back(build_reminder_view(*record, *records, local));
  }
  return due_order_page(std::move(views), local);
}

// The frame of every command that changes one reminder: find it, let `change` fill the
// field changes, stamp the write, answer the view of what is written.
using ReminderChange = std::function<void(const EntityDocument& seen, EntityMutation& changes,
                                          const IndexedSnapshot& records)>;

Result<MutationResult<ReminderView>> change_reminder(int64_t id, AppState& state, const ReminderChange& change) {
  // The clock is read once. That reading stamps the envelope and updated_at and also sets the
  // view's effective status.
  const LocalTime local = LocalTime::current();
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  // A missing id fails here with kReminderNotFoundMessage, before change runs. No command lambda
  // runs, and no completion notice is sent, for a missing reminder.
  Result<const EntityDocument*> found = records->find_for_write(EntityType::Reminder, id, kReminderNotFoundMessage);
  if (!found.ok()) return std::move(found).error();
  const EntityDocument& seen = **found;
  EntityMutation changes;
  changes.envelope.updated_at = local.now();
  change(seen, changes, *records);
  // Set after change, so whatever a lambda does, updated_at ends up as this reading.
  set_field(changes, "updated_at", written_time(local.now()));
  // The view is built from the record as it will be after the changes, before anything is written,
  // and finish_update returns it with the write's outcome.
  ReminderView view = build_reminder_view(updated_record(seen, changes), *records, local);
  // seen is passed as the base of the write. The racing test, which rewrites the file after it was
  // read, gets ErrorCode::Conflict from this call.
  return finish_update(state, EntityType::Reminder, seen, std::move(changes), std::move(view));
}

void set_status(EntityMutation& changes, std::string_view status) {
  set_field(changes, "status", json::Value(std::string(status)));
}

}  // namespace

// The query is taken by value and captured by reference. That is sound because the lambda runs
// only inside reminder_list, before this function returns.
Result<Page<ReminderView>> list_reminders(ReminderQuery query, AppState& state) {
  const LocalTime local = LocalTime::current();
  return reminder_list(state, local, [&](const EntityDocument& reminder) { return matches(query, reminder); });
}

Result<MutationResult<ReminderView>> create_reminder(ReminderPayload payload, AppState& state) {
  const LocalTime local = LocalTime::current();
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  // The same instant stamps the new record here and the created_at and updated_at fields below.
  EntityMutation mutation = new_record_mutation(EntityType::Reminder, local.now(), state);
  set_field(mutation, "title", json::Value(payload.title));
  set_field(mutation, "reminder_type", json::Value(payload.reminder_type));
  set_field(mutation, "due_at", json::Value(payload.due_at));
  // A missing status is stored as pending. A given one is stored as sent, even a word the due
  // rules do not treat specially.
  set_field(mutation, "status", json::Value(payload.status.value_or("pending")));
  set_field(mutation, "created_at", written_time(local.now()));
  set_field(mutation, "updated_at", written_time(local.now()));
  // Notes are written only when given, so the field is absent rather than empty.
  if (payload.notes) set_field(mutation, "notes", json::Value(*payload.notes));
  for (const LinkField& link : kLinks) {
    const std::optional<int64_t>& number = payload.*link.number;
    if (!number) continue;
    // A number naming no record of the link's kind is dropped without error. The create still
    // succeeds, without that link.
    if (auto id = resolve_link(link.kind, *number, *records)) set_field(mutation, std::string(link.key), json::Value(*id));
  }
  ReminderView view = build_reminder_view(materialize_mutation(mutation), *records, local);
  return finish_mutation(state, EntityType::Reminder, std::move(mutation), WritePrecondition::absent(),
                         std::move(view));
}

Result<MutationResult<ReminderView>> update_reminder(int64_t id, ReminderPayload payload, AppState& state) {
  // Title, type and due text are replaced outright, while status changes only when it is sent.
  return change_reminder(id, state, [&](const EntityDocument&, EntityMutation& changes, const IndexedSnapshot& records) {
    set_field(changes, "title", json::Value(payload.title));
    set_field(changes, "reminder_type", json::Value(payload.reminder_type));
    set_field(changes, "due_at", json::Value(payload.due_at));
    if (payload.status) set_status(changes, *payload.status);
    // Unlike status, omitted notes are removed, so an update must resend notes to keep them.
    if (payload.notes) {
      set_field(changes, "notes", json::Value(*payload.notes));
    } else {
      remove_field(changes, "notes");
    }
    for (const LinkField& link : kLinks) {
      const std::optional<int64_t>& number = payload.*link.number;
      // Omitted links are removed. A number that resolves to nothing leaves the stored link in
      // place, and the update test expects exactly that for an unknown person number.
      if (!number) {
        remove_field(changes, std::string(link.key));
      } else if (auto resolved = resolve_link(link.kind, *number, records)) {
        set_field(changes, std::string(link.key), json::Value(*resolved));
      }
      // A number that names nothing keeps the stored link.
    }
  });
}

Result<MutationResult<ReminderView>> ignore_reminder(int64_t id, AppState& state) {
  return change_reminder(id, state, [](const EntityDocument&, EntityMutation& changes, const IndexedSnapshot&) {
    // Stores ignored over any stored status, including completed.
    set_status(changes, "ignored");
  });
}

Result<MutationResult<ReminderView>> snooze_reminder(int64_t id, SnoozePayload payload, AppState& state) {
  return change_reminder(id, state, [&](const EntityDocument&, EntityMutation& changes, const IndexedSnapshot&) {
    set_field(changes, "due_at", json::Value(payload.due_at));
    // Snoozing reopens the reminder: status goes back to pending whatever it was, together with
    // the new due text.
    set_status(changes, "pending");
  });
}

Result<MutationResult<ReminderView>> complete_reminder(int64_t id, AppState& state) {
  return change_reminder(id, state, [](const EntityDocument& seen, EntityMutation& changes, const IndexedSnapshot&) {
    set_status(changes, "completed");
    // The notice is sent inside change, before finish_update writes, so it goes out even when the
    // write then fails. The title comes from the record as read, not from the changes.
    announce_reminder_completed(record_text(seen, "title"));
  });
}

Result<MutationResult<NoData>> delete_reminder(int64_t id, AppState& state) {
  // Uses the same not-found message, so every command fails alike on a missing id.
  return delete_record(state, EntityType::Reminder, id, kReminderNotFoundMessage);
}

Result<Page<ReminderView>> list_today_reminders(AppState& state) {
  const LocalTime local = LocalTime::current();
  return reminder_list(state, local, [&](const EntityDocument& reminder) {
    // Today counts reminders of any status. A due text naming no instant is matched by its leading
    // date.
    return is_due_today(record_text(reminder, "due_at"), local);
  });
}

Result<Page<ReminderView>> list_overdue_reminders(AppState& state) {
  const LocalTime local = LocalTime::current();
  // Keeps only stored pending reminders that are past due. The views built for them at the same
  // reading show overdue.
  return reminder_list(state, local,
                       [&](const EntityDocument& reminder) { return is_overdue_pending_reminder(reminder, local); });
}

}  // namespace quillory
