/*
 * Implements the single-person commands over an IndexedSnapshot loaded from the workspace at the
 * start of each call; if the load fails, its error is returned before anything else happens. Reads
 * build views through PersonContext, using a LastContactIndex taken at the current local time.
 * Writes build an EntityMutation from the payload, resolve its organization and tag references
 * against that same snapshot, and build the view to return from the snapshot plus the changes.
 * They then pass the mutation to finish_mutation, finish_update or delete_record, which write it
 * and report the persistence.
 */
#include "features/people/person_commands.h"

#include <utility>

#include "features/people/person_context.h"
#include "features/people/person_filter.h"
#include "features/people/person_mutation.h"
#include "records/last_contact.h"
#include "records/local_time.h"
#include "records/record_delete.h"
#include "records/record_index.h"
#include "records/record_update.h"
#include "records/write_outcomes.h"

namespace quillory {

Result<PersonView> get_person(int64_t id, AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  const EntityDocument* person = records->find(EntityType::Person, id);
  // A missing person is reported as an internal error carrying kPersonNotFound, not as a
  // validation error.
  if (person == nullptr) return CommandError::internal(std::string(kPersonNotFound));
  // Last contact is derived from the records at the current time. The tests show a later
  // interaction overriding the stored last_contact_at in the view, with nothing written back.
  const LastContactIndex contacts(*records, LocalTime::current());
  return PersonContext(*records, contacts).view(*person);
}

Result<Page<PersonSummary>> list_persons(std::optional<PersonQuery> query, AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  // No query means the default PersonQuery. The tests show a default limit of 50, a cap of 200,
  // and the offset echoed back.
  const PersonQuery filter = query.value_or(PersonQuery{});
  const LastContactIndex contacts(*records, LocalTime::current());
  const std::vector<const EntityDocument*> matches =
      filter_persons(collect_person_records(*records), filter, contacts);
  // Only the rows of the window are built.
  Page<const EntityDocument*> window = make_page(matches, page_window(filter.limit, filter.offset));
  const PersonContext context(*records, contacts);
  Page<PersonSummary> page;
  page.total = window.total;
  page.limit = window.limit;
  page.offset = window.offset;
  page.items.reserve(window.items.size());
  for (const EntityDocument* person : window.items) page.items.push_back(context.summary(*person));
  return page;
}

Result<MutationResult<PersonView>> create_person(PersonPayload payload, AppState& state) {
  // The actor is taken before the snapshot is loaded.
  const Uuid actor = write_actor(state);
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  // A blank name fails here with a validation error, before anything is written.
  Result<EntityMutation, CommandError> draft = new_person_draft(actor, payload.name);
  if (!draft.ok()) return std::move(draft).error();
  EntityMutation mutation = std::move(draft).value();
  const LocalTime time = LocalTime::current();
  // updated_at is set before the payload is applied.
  mutation.envelope.updated_at = time.now();
  apply_person_payload(mutation, payload);
  // References are resolved after the payload is applied. An organization or tag number that
  // matches no record stores nothing.
  resolve_person_references(mutation, payload, *records);
  const LastContactIndex contacts(*records, time);
  // The view is built from the draft as it would be stored, before the write, so fields the write
  // adds are not in it (the tests show created_at as null).
  PersonView view = PersonContext(*records, contacts).view(materialize_mutation(mutation));
  return finish_mutation(state, EntityType::Person, std::move(mutation), WritePrecondition::absent(),
                         std::move(view));
}

Result<MutationResult<PersonView>> update_person(int64_t id, PersonPayload payload,
                                                 AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  // An unknown or deleted id fails here with kPersonGoneForUpdate, and nothing is written.
  Result<const EntityDocument*> found =
      records->find_for_write(EntityType::Person, id, kPersonGoneForUpdate);
  if (!found.ok()) return std::move(found).error();
  const EntityDocument& seen = **found;

  merge_legacy_accounts(seen, payload);
  // Only the changes: the write lays them over the file as it is, so a field another
  // program changed and this payload does not touch keeps that program's value.
  EntityMutation changes;
  apply_person_payload(changes, payload);
  resolve_person_references(changes, payload, *records);

  const LocalTime time = LocalTime::current();
  // Each update stamps the current time.
  changes.envelope.updated_at = time.now();
  const LastContactIndex contacts(*records, time);
  // The returned view is the snapshot's record with the changes laid over it, not the file as read
  // again at write time.
  PersonView view = PersonContext(*records, contacts).view(updated_record(seen, changes));
  // finish_update is given the record as the snapshot saw it. The tests show that a change to the
  // file after the snapshot makes the update fail as a conflict.
  return finish_update(state, EntityType::Person, seen, std::move(changes), std::move(view));
}

Result<MutationResult<NoData>> delete_person(int64_t id, AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  // delete_record reports kPersonNotFound for an unknown id. The tests show that a second delete
  // fails the same way and that the file stays.
  return delete_record(state, *records, EntityType::Person, id, kPersonNotFound);
}

}  // namespace quillory
