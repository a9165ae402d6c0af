/*
 * Declares how the relationship write payload and its two views map to JSON, one shape for each,
 * and exposes them through the read_json and write_json overloads the header declares. Each shape
 * ties a JSON key to a struct member, and the order of its fields is the order in which keys are
 * written. Fields marked optional may be left out when reading. The three shapes are built as
 * constexpr values and then passed together to one shapes::Registered object.
 */
#include "features/relationships/relationship_shapes.h"

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using P = RelationshipPayload;
using V = RelationshipView;
using R = PersonRelationshipView;

// Per the tests, required fields that are missing are reported in declaration order. The array
// form must list all six values in this order. Reordering these fields therefore changes both the
// error messages and the array layout.
constexpr auto kPayload = shapes::shape<P>("RelationshipPayload",
                                             field("source_person_id", &P::source_person_id),
                                             field("target_person_id", &P::target_person_id),
                                             field("relation_type", &P::relation_type),
                                             field("strength", &P::strength).optional(),
                                             field("direction", &P::direction).optional(),
                                             field("notes", &P::notes).optional());

// This order is the key order of the written JSON, which the golden test pins. When an optional
// member here is empty, it is still written, as null, rather than left out.
constexpr auto kView =
    shapes::shape<V>("RelationshipView",
                       field("id", &V::id),
                       field("source_person_id", &V::source_person_id),
                       field("target_person_id", &V::target_person_id),
                       field("relation_type", &V::relation_type),
                       field("strength", &V::strength),
                       field("direction", &V::direction),
                       field("notes", &V::notes).optional(),
                       field("evidence_interaction_id", &V::evidence_interaction_id).optional(),
                       field("created_at", &V::created_at),
                       field("updated_at", &V::updated_at),
                       field("source_person", &V::source_person).optional(),
                       field("target_person", &V::target_person).optional());

// `other_person` comes before `notes` here, unlike the order of the full view.
constexpr auto kPersonView = shapes::shape<R>("PersonRelationshipView",
                                                field("id", &R::id),
                                                field("relation_type", &R::relation_type),
                                                field("strength", &R::strength),
                                                field("direction", &R::direction),
                                                field("other_person", &R::other_person),
                                                field("notes", &R::notes).optional(),
                                                field("created_at", &R::created_at),
                                                field("updated_at", &R::updated_at));

// A single static object holds all three shapes and is built during static initialization of this
// file.
const shapes::Registered kRegistered(kPayload, kView, kPersonView);

}  // namespace

// Decodes both the object form and the array form through the payload shape. The tests expect an
// empty message on success and the error text on failure.
std::optional<std::string> read_json(const json::Value& value, RelationshipPayload& out) {
  return kPayload.read(value, out);
}
// Serializes the view through kView into out, so keys follow the field order above.
void write_json(const RelationshipView& view, std::string& out) { kView.write(view, out); }
// Same as the overload above, but through kPersonView, so other_person is written before notes.
void write_json(const PersonRelationshipView& view, std::string& out) {
  kPersonView.write(view, out);
}

}  // namespace quillory
