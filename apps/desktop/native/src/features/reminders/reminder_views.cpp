/*
 * Builds one reminder's view from its stored record. Plain fields come through the record readers,
 * links are turned into numbers, and the person, organization and project links are looked up in
 * the snapshot to add their short forms. The effective status is derived with the single LocalTime
 * passed in.
 */
#include "features/reminders/reminder_views.h"

#include "features/reminders/reminder_due.h"
#include "records/numeric_id.h"
#include "records/record_briefs.h"
#include "records/record_readers.h"

namespace quillory {
namespace {

// An absent link stays absent. A present UUID becomes its number whether or not the snapshot holds
// that record, which is why a link to a deleted record keeps its number.
std::optional<int64_t> number_of(const std::optional<Uuid>& id) {
  if (!id) return std::nullopt;
  return numeric_id(*id);
}

// Returns null when there is no link, or when no record of that kind has that UUID; a UUID that
// belongs to another kind therefore finds nothing.
const EntityDocument* linked(EntityType kind, const std::optional<Uuid>& id,
                             const IndexedSnapshot& records) {
  return id ? records.find(kind, *id) : nullptr;
}

}  // namespace

ReminderView build_reminder_view(const EntityDocument& reminder, const IndexedSnapshot& records,
                                 const LocalTime& local) {
  // Each link is read once and used for both the number and the lookup, so the two always refer to
  // the same UUID.
  const std::optional<Uuid> person = record_reference(reminder, "person_id");
  const std::optional<Uuid> organization = record_reference(reminder, "organization_id");
  const std::optional<Uuid> project = record_reference(reminder, "project_id");

  ReminderView view;
  view.id = record_id(reminder);
  view.title = record_text(reminder, "title");
  view.reminder_type = record_text(reminder, "reminder_type");
  view.due_at = record_text(reminder, "due_at");
  view.person_id = number_of(person);
  view.organization_id = number_of(organization);
  // The interaction link only gets its number and is never looked up, so the view has no
  // interaction object.
  view.interaction_id = number_of(record_reference(reminder, "interaction_id"));
  view.project_id = number_of(project);
  view.status = record_text(reminder, "status");
  // Uses the status and due date already stored in the view, so defaults for missing fields also
  // feed the derivation.
  view.effective_status = effective_reminder_status(view.status, view.due_at, local);
  view.notes = record_optional_text(reminder, "notes");
  view.created_at = record_text(reminder, "created_at");
  view.updated_at = record_updated_at(reminder);
  if (const EntityDocument* found = linked(EntityType::Person, person, records)) {
    view.person = person_brief_of(*found);
  }
  if (const EntityDocument* found = linked(EntityType::Organization, organization, records)) {
    view.organization = named_ref_of(*found);
  }
  if (const EntityDocument* found = linked(EntityType::Project, project, records)) {
    view.project = named_ref_of(*found);
  }
  return view;
}

}  // namespace quillory
