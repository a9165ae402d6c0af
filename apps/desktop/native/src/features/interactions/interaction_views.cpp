/*
 * Builds an InteractionView from a stored interaction record. Texts and the id are copied through
 * fill_interaction_texts, then every link is resolved against the indexed snapshot and kept only
 * when a record of the expected kind exists under that id. Persons come from the record's `people`
 * entries; organizations and projects come from reference lists read out of the named fields.
 */
#include "features/interactions/interaction_views.h"

#include "records/record_briefs.h"

namespace quillory {
namespace {

// Looks each id up under `kind` only, so a record of another kind under the same id is dropped.
// Ids are kept in the given order and repeats are not removed.
std::vector<NamedRef> existing_records(EntityType kind, const std::vector<Uuid>& ids,
                                       const IndexedSnapshot& records) {
  std::vector<NamedRef> refs;
  for (const Uuid& id : ids) {
    if (const EntityDocument* record = records.find(kind, id)) refs.push_back(named_ref_of(*record));
  }
  return refs;
}

}  // namespace

std::vector<PersonBrief> interaction_persons(const EntityDocument& interaction,
                                             const IndexedSnapshot& records) {
  std::vector<PersonBrief> persons;
  const json::Value* people = record_field(interaction, "people");
  // A missing `people` field, or one holding an object or scalar, yields no persons rather than
  // failing the view.
  if (people == nullptr || !people->is_array()) return persons;
  for (const json::Value& entry : people->as_array()) {
    // Value::find answers null for an entry that is no object.
    const std::optional<Uuid> id = reference_value(entry.find("person_id"));
    // Entries whose person_id does not parse as a reference, such as a number or a bare string
    // entry, are skipped.
    if (!id) continue;
    if (const EntityDocument* person = records.find(EntityType::Person, *id)) {
      persons.push_back(person_brief_of(*person));
    }
  }
  return persons;
}

InteractionView build_interaction_view(const EntityDocument& interaction,
                                       const IndexedSnapshot& records) {
  InteractionView view;
  fill_interaction_texts(interaction, view);
  // Links are resolved after the texts, and each list is built independently from the same
  // snapshot.
  view.persons = interaction_persons(interaction, records);
  view.organizations = existing_records(
      EntityType::Organization, record_reference_list(interaction, "organization_ids"), records);
  view.projects = existing_records(EntityType::Project,
                                   record_reference_list(interaction, "project_ids"), records);
  return view;
}

}  // namespace quillory
