/*
 * Implements the relationship commands, each working on a freshly loaded IndexedSnapshot of the
 * workspace. Create and update check that both persons exist, build an EntityMutation, and pass it
 * to finish_mutation or finish_update; delete goes to delete_record. set_link writes the shared
 * fields for both create and update, so both store canonical UUID texts for the ends, a clamped
 * strength and a default direction. Views are built from the mutation before it is written, so the
 * answer matches what is stored. Both lists walk every snapshot document and keep only
 * relationships.
 */
#include "features/relationships/relationship_commands.h"

#include <algorithm>
#include <string>
#include <utility>

#include "features/relationships/relationship_views.h"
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

constexpr int64_t kDefaultStrength = 3;
constexpr int64_t kMinStrength = 1;
constexpr int64_t kMaxStrength = 5;
constexpr std::string_view kUndirected = "undirected";

// The two persons of a payload, canonical UUID texts.
struct Ends {
  std::string source;
  std::string target;
};

// The source is looked up first, so when both persons are missing the error names the source. The
// ends are stored as the found envelopes' UUID text, not as the numeric ids the payload carried.
Result<Ends> find_ends(const IndexedSnapshot& records, const RelationshipPayload& payload) {
  const EntityDocument* source = records.find(EntityType::Person, payload.source_person_id);
  if (source == nullptr) return CommandError::internal(std::string(kSourcePersonNotFound));
  const EntityDocument* target = records.find(EntityType::Person, payload.target_person_id);
  if (target == nullptr) return CommandError::internal(std::string(kTargetPersonNotFound));
  return Ends{source->envelope.id.to_string(), target->envelope.id.to_string()};
}

// The fields create and update both write.
void set_link(EntityMutation& mutation, Ends ends, RelationshipPayload& payload) {
  set_field(mutation, "source_person_id", json::Value(std::move(ends.source)));
  set_field(mutation, "target_person_id", json::Value(std::move(ends.target)));
  set_field(mutation, "relation_type", json::Value(std::move(payload.relation_type)));
  set_field(mutation, "strength", json::Value::integer(written_strength(payload.strength)));
  set_field(mutation, "direction",
            json::Value(payload.direction.value_or(std::string(kUndirected))));
  if (payload.notes) set_field(mutation, "notes", json::Value(std::move(*payload.notes)));
}

}  // namespace

// For example, no value gives 3; 0 and INT64_MIN give 1; 9 and INT64_MAX give 5. std::clamp only
// compares, so the extreme values cannot overflow.
int64_t written_strength(std::optional<int64_t> strength) {
  return std::clamp(strength.value_or(kDefaultStrength), kMinStrength, kMaxStrength);
}

// Makes a single pass in snapshot order. An end that reads as no reference never matches, and a
// self link is pushed once because items are added per document.
Result<Page<RelationshipView>> list_relationships(std::optional<int64_t> person_id,
                                                  AppState& state) {
  Result<IndexedSnapshot> loaded = IndexedSnapshot::load(state.workspace());
  if (!loaded.ok()) return std::move(loaded).error();
  const IndexedSnapshot& records = *loaded;
  Page<RelationshipView> page;
  for (const DocumentRef& document : records.snapshot().documents) {
    if (document->envelope.type != entity_type_name(EntityType::Relationship)) continue;
    if (person_id) {
      const std::optional<Uuid> source = record_reference(*document, "source_person_id");
      const std::optional<Uuid> target = record_reference(*document, "target_person_id");
      const bool touches = (source && numeric_id(*source) == *person_id) ||
                           (target && numeric_id(*target) == *person_id);
      if (!touches) continue;
    }
    page.items.push_back(build_relationship_view(*document, records));
  }
  // No paging is applied, so limit equals total and offset is 0.
  page.total = static_cast<int64_t>(page.items.size());
  page.limit = page.total;
  page.offset = 0;
  return page;
}

Result<MutationResult<RelationshipView>> create_relationship(RelationshipPayload payload,
                                                             AppState& state) {
  // The time is taken once, so created_at, updated_at and the mutation share one value.
  const Timestamp now = LocalTime::current().now();
  const json::Value now_text = written_time(now);
  Result<IndexedSnapshot> loaded = IndexedSnapshot::load(state.workspace());
  if (!loaded.ok()) return std::move(loaded).error();
  Result<Ends> ends = find_ends(*loaded, payload);
  if (!ends.ok()) return std::move(ends).error();

  EntityMutation mutation = new_record_mutation(EntityType::Relationship, now, state);
  set_link(mutation, std::move(ends).value(), payload);
  set_field(mutation, "created_at", now_text);
  set_field(mutation, "updated_at", now_text);
  // The view is built from the materialized mutation, so it shows the clamped strength and the
  // default direction. The persons are resolved from the same loaded snapshot.
  RelationshipView view = build_relationship_view(materialize_mutation(mutation), *loaded);
  return finish_mutation(state, EntityType::Relationship, std::move(mutation),
                         WritePrecondition::absent(), std::move(view));
}

Result<MutationResult<RelationshipView>> update_relationship(int64_t id,
                                                             RelationshipPayload payload,
                                                             AppState& state) {
  Result<IndexedSnapshot> loaded = IndexedSnapshot::load(state.workspace());
  if (!loaded.ok()) return std::move(loaded).error();
  const IndexedSnapshot& records = *loaded;
  // The record is checked before the persons, so a missing relationship is reported ahead of
  // missing persons.
  Result<const EntityDocument*> found =
      records.find_for_write(EntityType::Relationship, id, kRelationshipNotFound);
  if (!found.ok()) return std::move(found).error();
  Result<Ends> ends = find_ends(records, payload);
  if (!ends.ok()) return std::move(ends).error();

  // Only the fields set here change. updated_record overlays them on the found record, so
  // created_at and unknown keys such as tag_ids remain.
  EntityMutation changes;
  changes.envelope.updated_at = LocalTime::current().now();
  set_field(changes, "updated_at", written_time(changes.envelope.updated_at));
  set_link(changes, std::move(ends).value(), payload);
  RelationshipView view = build_relationship_view(updated_record(**found, changes), records);
  return finish_update(state, EntityType::Relationship, **found, std::move(changes),
                       std::move(view));
}

Result<MutationResult<NoData>> delete_relationship(int64_t id, AppState& state) {
  return delete_record(state, EntityType::Relationship, id, kRelationshipNotFound);
}

// Each relationship document goes to build_person_relationship_row, which yields a row only when
// the person is one of its ends. An unknown id therefore gives an empty vector, not an error.
Result<std::vector<PersonRelationshipView>> list_person_relationships(int64_t person_id,
                                                                      AppState& state) {
  Result<IndexedSnapshot> loaded = IndexedSnapshot::load(state.workspace());
  if (!loaded.ok()) return std::move(loaded).error();
  std::vector<PersonRelationshipView> rows;
  for (const DocumentRef& document : loaded->snapshot().documents) {
    if (document->envelope.type != entity_type_name(EntityType::Relationship)) continue;
    if (auto row = build_person_relationship_row(person_id, *document, *loaded)) {
      rows.push_back(std::move(*row));
    }
  }
  return rows;
}

}  // namespace quillory
