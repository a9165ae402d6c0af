/*
 * Lists, creates, updates and deletes relationship types against the workspace. Listing and update
 * load a fresh indexed snapshot on every call. Each write builds its returned view from the
 * would-be record before handing the mutation to the shared finish helpers, so the view reflects
 * the written fields.
 */
#include "features/relationship_types/relationship_type_commands.h"

#include <string>
#include <utility>
#include <vector>

#include "records/local_time.h"
#include "records/record_create.h"
#include "records/record_delete.h"
#include "records/record_index.h"
#include "records/record_readers.h"
#include "records/record_update.h"
#include "records/text_case.h"
#include "records/write_outcomes.h"

namespace quillory {
namespace {

json::Value integer(int64_t value) { return json::Value::integer(value); }

}  // namespace

Result<Page<RelationshipTypeView>> list_relationship_types(RelationshipTypeQuery query,
                                                           AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  std::vector<const EntityDocument*> matching;
  for (const DocumentRef& document : records->snapshot().documents) {
    if (document->envelope.type != entity_type_name(EntityType::RelationshipType)) continue;
    // An absent q matches all; a present one is a case-insensitive substring test on the name.
    if (query.q && !contains_ignoring_case(record_text(*document, "name"), *query.q)) continue;
    matching.push_back(document.get());
  }
  // total still counts all matches in snapshot order, while views below are built only for the
  // items in the window.
  Page<const EntityDocument*> window =
      make_page(std::move(matching), page_window(query.limit, query.offset));
  Page<RelationshipTypeView> page;
  page.total = window.total;
  page.limit = window.limit;
  page.offset = window.offset;
  page.items.reserve(window.items.size());
  for (const EntityDocument* type : window.items) {
    page.items.push_back(build_relationship_type_view(*type));
  }
  return page;
}

Result<MutationResult<RelationshipTypeView>> create_relationship_type(
    RelationshipTypePayload payload, AppState& state) {
  // One clock reading feeds both created_at and updated_at, so a new record starts with equal
  // times.
  const Timestamp now = LocalTime::current().now();
  const json::Value now_text = written_time(now);
  EntityMutation mutation = new_record_mutation(EntityType::RelationshipType, now, state);
  set_field(mutation, "name", json::Value(std::move(payload.name)));
  // A missing sort_order is stored as 0.
  set_field(mutation, "sort_order", integer(payload.sort_order.value_or(0)));
  set_field(mutation, "created_at", now_text);
  set_field(mutation, "updated_at", now_text);
  RelationshipTypeView view = build_relationship_type_view(materialize_mutation(mutation));
  return finish_mutation(state, EntityType::RelationshipType, std::move(mutation),
                         WritePrecondition::absent(), std::move(view));
}

Result<MutationResult<RelationshipTypeView>> update_relationship_type(
    int64_t id, RelationshipTypePayload payload, AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  Result<const EntityDocument*> found =
      records->find_for_write(EntityType::RelationshipType, id, kRelationshipTypeNotFound);
  if (!found.ok()) return std::move(found).error();
  const EntityDocument& type = **found;

  // Only keys set on changes are sent, and updated_at is always among them.
  EntityMutation changes;
  changes.envelope.updated_at = LocalTime::current().now();
  set_field(changes, "updated_at", written_time(changes.envelope.updated_at));
  // Blanks count as a name: only the empty text keeps the stored one.
  if (!payload.name.empty()) set_field(changes, "name", json::Value(std::move(payload.name)));
  // sort_order can be changed but not cleared: an absent value leaves the stored one.
  if (payload.sort_order) set_field(changes, "sort_order", integer(*payload.sort_order));
  // The view is computed from the stored record with changes applied, before anything is written.
  RelationshipTypeView view = build_relationship_type_view(updated_record(type, changes));
  return finish_update(state, EntityType::RelationshipType, type, std::move(changes),
                       std::move(view));
}

// The lookup, the not-found error and the removal are all in delete_record.
Result<MutationResult<NoData>> delete_relationship_type(int64_t id, AppState& state) {
  return delete_record(state, EntityType::RelationshipType, id, kRelationshipTypeNotFound);
}

}  // namespace quillory
