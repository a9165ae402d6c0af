/*
 * Implements the organization write commands. Create starts a new-record mutation stamped with the
 * current local time, sets the name and every optional text the payload gives, and previews the
 * answer from the materialized mutation before finishing the write. Update loads a snapshot, finds
 * the record for writing, and builds a change set that holds only the new updated_at, the name and
 * the given texts. It previews the result with updated_record and commits through finish_update.
 * Delete hands everything to delete_record.
 */
#include <string>
#include <utility>

#include "features/organizations/organization_commands.h"
#include "records/local_time.h"
#include "records/record_briefs.h"
#include "records/record_create.h"
#include "records/record_delete.h"
#include "records/record_index.h"
#include "records/record_update.h"
#include "records/write_outcomes.h"

namespace quillory {
namespace {

void set_text(EntityMutation& mutation, std::string key, std::string text) {
  set_field(mutation, std::move(key), json::Value(std::move(text)));
}

// The optional texts of the payload that were given; absent ones are not touched.
void set_given(EntityMutation& mutation, const OrganizationCreate& payload) {
  // The type is written under kOrganizationTypeField, not under the payload's key "type".
  const std::pair<const char*, const std::optional<std::string>*> given[] = {
      {kOrganizationTypeField.data(), &payload.type}, {"industry", &payload.industry},
      {"region", &payload.region},     {"address", &payload.address},
      {"website", &payload.website},   {"notes", &payload.notes},
  };
  for (const auto& [key, value] : given) {
    // An omitted field is not touched, but a given empty text is written as "".
    if (*value) set_text(mutation, key, **value);
  }
}

}  // namespace

Result<MutationResult<OrganizationView>> create_organization(OrganizationCreate payload,
                                                             AppState& state) {
  EntityMutation mutation =
      new_record_mutation(EntityType::Organization, LocalTime::current().now(), state);
  // The name is always written, even when it is "", which the payload decoding allows.
  set_text(mutation, "name", payload.name);
  set_given(mutation, payload);
  // The view is built from the mutation before it is committed, so the answer shows what is about
  // to be written without a re-read.
  OrganizationView view = build_organization_view(materialize_mutation(mutation));
  return finish_mutation(state, EntityType::Organization, std::move(mutation),
                         WritePrecondition::absent(), std::move(view));
}

Result<MutationResult<OrganizationView>> update_organization(int64_t id,
                                                             OrganizationCreate payload,
                                                             AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  Result<const EntityDocument*> found =
      records->find_for_write(EntityType::Organization, id, kOrganizationNotFound);
  if (!found.ok()) return std::move(found).error();
  const EntityDocument& organization = **found;

  EntityMutation changes;
  // `changes` starts empty. Only updated_at is set on its envelope, so the stored id and
  // created_at are left as they are.
  changes.envelope.updated_at = LocalTime::current().now();
  set_text(changes, "name", payload.name);
  // A payload without `type` keeps the stored type, as it keeps every other field.
  set_given(changes, payload);

  // The answer is previewed from the stored record merged with the changes, before finish_update
  // runs.
  OrganizationView view = build_organization_view(updated_record(organization, changes));
  return finish_update(state, EntityType::Organization, organization, std::move(changes),
                       std::move(view));
}

Result<MutationResult<NoData>> delete_organization(int64_t id, AppState& state) {
  // An unknown id is reported with kOrganizationNotFound.
  return delete_record(state, EntityType::Organization, id, kOrganizationNotFound);
}

}  // namespace quillory
