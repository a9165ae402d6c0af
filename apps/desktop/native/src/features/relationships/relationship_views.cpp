/*
 * Builds the two relationship views from a stored relationship record. One is the full
 * RelationshipView, and the other is a PersonRelationshipView row seen from one person. Both views
 * read their common values through link_fields and resolve ends through person_at, which fills the
 * person's organization from person_organization. Missing or mistyped values take defaults instead
 * of failing the view.
 */
#include "features/relationships/relationship_views.h"

#include "features/people/person_context.h"
#include "records/numeric_id.h"
#include "records/record_briefs.h"
#include "records/record_readers.h"

namespace quillory {
namespace {

constexpr int64_t kDefaultStrength = 3;
// Per the tests, this is used when direction is absent, mistyped or an empty string.
constexpr std::string_view kUndirected = "undirected";
// This is the name given to the other end of a row when its stored UUID matches no person record.
constexpr std::string_view kUnknownPerson = "未知";

// The values both views share.
struct LinkFields {
  std::string relation_type;
  int64_t strength = kDefaultStrength;
  std::string direction;
  std::optional<std::string> notes;
  std::string created_at;
  std::string updated_at;
};

// Per the tests, an empty direction or empty notes reads as absent, while created_at falls back to
// an empty string. updated_at comes from record_updated_at rather than from a stored key.
LinkFields link_fields(const EntityDocument& relationship) {
  LinkFields fields;
  fields.relation_type = record_text(relationship, "relation_type");
  fields.strength = record_integer_or(relationship, "strength", kDefaultStrength);
  fields.direction =
      record_optional_text(relationship, "direction").value_or(std::string(kUndirected));
  fields.notes = record_optional_text(relationship, "notes");
  fields.created_at = record_text(relationship, "created_at");
  fields.updated_at = record_updated_at(relationship);
  return fields;
}

// Returns nullopt when the id is absent or matches no Person record. Otherwise it returns the
// person's brief.
std::optional<PersonTitleBrief> person_at(const std::optional<Uuid>& id,
                                          const IndexedSnapshot& records) {
  if (!id) return std::nullopt;
  const EntityDocument* person = records.find(EntityType::Person, *id);
  if (person == nullptr) return std::nullopt;
  // The person's organization as the person views show it, not left empty.
  PersonTitleBrief brief = person_title_brief_of(*person);
  brief.organization = person_organization(*person, records);
  return brief;
}

}  // namespace

RelationshipView build_relationship_view(const EntityDocument& relationship,
                                         const IndexedSnapshot& records) {
  // The tests show that ends are accepted with braces, in uppercase and without hyphens, and that
  // all of these resolve to the same person.
  const std::optional<Uuid> source = record_reference(relationship, "source_person_id");
  const std::optional<Uuid> target = record_reference(relationship, "target_person_id");
  LinkFields fields = link_fields(relationship);

  RelationshipView view;
  view.id = record_id(relationship);
  // The id is 0 only when the stored end is no UUID. A UUID whose person is gone is still
  // numbered.
  view.source_person_id = source ? numeric_id(*source) : 0;
  view.target_person_id = target ? numeric_id(*target) : 0;
  view.relation_type = std::move(fields.relation_type);
  view.strength = fields.strength;
  view.direction = std::move(fields.direction);
  view.notes = std::move(fields.notes);
  // Per the tests, only an integer is kept here, and a stored 1.0 gives nullopt.
  view.evidence_interaction_id = record_integer(relationship, "evidence_interaction_id");
  view.created_at = std::move(fields.created_at);
  view.updated_at = std::move(fields.updated_at);
  // Each end is null when its person is missing, while the id fields above keep its number.
  view.source_person = person_at(source, records);
  view.target_person = person_at(target, records);
  return view;
}

std::optional<PersonRelationshipView> build_person_relationship_row(
    int64_t person_id, const EntityDocument& relationship, const IndexedSnapshot& records) {
  const std::optional<Uuid> source = record_reference(relationship, "source_person_id");
  const std::optional<Uuid> target = record_reference(relationship, "target_person_id");
  // A row needs both ends. With only one valid end, the other person cannot be named.
  if (!source || !target) return std::nullopt;
  const Uuid* other = nullptr;
  // The source is checked first, so a person linked to itself gets the target as the other end.
  if (numeric_id(*source) == person_id) {
    other = &*target;
  } else if (numeric_id(*target) == person_id) {
    other = &*source;
  } else {
    return std::nullopt;
  }
  LinkFields fields = link_fields(relationship);

  PersonRelationshipView row;
  row.id = record_id(relationship);
  row.relation_type = std::move(fields.relation_type);
  row.strength = fields.strength;
  row.direction = std::move(fields.direction);
  // When the other end's person is gone, the row still shows its number under kUnknownPerson, so
  // the row is never dropped for a deleted person.
  if (auto known = person_at(*other, records)) {
    row.other_person = std::move(*known);
  } else {
    row.other_person = {numeric_id(*other), std::string(kUnknownPerson), std::nullopt, std::nullopt};
  }
  row.notes = std::move(fields.notes);
  row.created_at = std::move(fields.created_at);
  row.updated_at = std::move(fields.updated_at);
  return row;
}

}  // namespace quillory
