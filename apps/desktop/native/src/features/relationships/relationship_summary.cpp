/*
 * Builds the RelationshipSummary row for a relationship record and writes it as JSON with a
 * registered shape. build_relationship_summary reads each field through the record readers, so
 * absent or mistyped values take defaults. person_at resolves each stored end to a person record
 * in the indexed snapshot. The written keys follow kShape: id, the two persons, relation_type,
 * strength and notes.
 */
#include "features/relationships/relationship_summary.h"

#include "records/record_readers.h"
#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using S = RelationshipSummary;

// This is the key order of the written row, which the summary test compares as a whole string.
constexpr auto kShape = shapes::shape<S>("RelationshipSummary",
                                           field("id", &S::id),
                                           field("source_person", &S::source_person).optional(),
                                           field("target_person", &S::target_person).optional(),
                                           field("relation_type", &S::relation_type),
                                           field("strength", &S::strength),
                                           field("notes", &S::notes).optional());

// Returns nullopt when the stored end is no UUID reference or no Person record has that id. An id
// that belongs to an organization record therefore also yields nullopt. The name is read with
// record_text, and the title is read as optional text.
std::optional<PersonTitleRef> person_at(const EntityDocument& relationship, std::string_view end,
                                        const IndexedSnapshot& records) {
  const std::optional<Uuid> id = record_reference(relationship, end);
  if (!id) return std::nullopt;
  const EntityDocument* person = records.find(EntityType::Person, *id);
  if (person == nullptr) return std::nullopt;
  return PersonTitleRef{record_id(*person), record_text(*person, "name"),
                        record_optional_text(*person, "title")};
}

const shapes::Registered kRegistered(kShape);

}  // namespace

void write_json(const RelationshipSummary& row, std::string& out) { kShape.write(row, out); }

RelationshipSummary build_relationship_summary(const EntityDocument& relationship,
                                               const IndexedSnapshot& records) {
  // The strength falls back to 3 whenever record_integer_or finds no integer. In the test, a
  // stored 4.0 gives 3.
  return {record_id(relationship),
          person_at(relationship, "source_person_id", records),
          person_at(relationship, "target_person_id", records),
          record_text(relationship, "relation_type"),
          record_integer_or(relationship, "strength", 3),
          record_optional_text(relationship, "notes")};
}

}  // namespace quillory
