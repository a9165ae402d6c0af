/*
 * Declares the JSON shapes of the relationship-type payload, query and view, and the read and
 * write functions the codec reaches them through. build_relationship_type_view turns a stored
 * record into the view. The field order in each shape sets the key order of written JSON. As the
 * tests show, it also sets the element order when the input is an array.
 */
#include "features/relationship_types/relationship_type_shapes.h"

#include "records/record_readers.h"
#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using P = RelationshipTypePayload;
using Q = RelationshipTypeQuery;
using V = RelationshipTypeView;

// name is required. sort_order may be missing or null, and both decode to nullopt.
constexpr auto kPayload = shapes::shape<P>("RelationshipTypePayload",
                                             field("name", &P::name),
                                             field("sort_order", &P::sort_order).optional());

constexpr auto kQuery = shapes::shape<Q>("RelationshipTypeQuery",
                                           field("q", &Q::q).optional(),
                                           field("limit", &Q::limit).optional(),
                                           field("offset", &Q::offset).optional());

constexpr auto kView = shapes::shape<V>("RelationshipTypeView",
                                          field("id", &V::id),
                                          field("name", &V::name),
                                          field("sort_order", &V::sort_order),
                                          field("created_at", &V::created_at),
                                          field("updated_at", &V::updated_at));

const shapes::Registered kRegistered(kPayload, kQuery, kView);

}  // namespace

std::optional<std::string> read_json(const json::Value& value, RelationshipTypePayload& out) {
  return kPayload.read(value, out);
}
std::optional<std::string> read_json(const json::Value& value, RelationshipTypeQuery& out) {
  return kQuery.read(value, out);
}
void write_json(const RelationshipTypeView& view, std::string& out) { kView.write(view, out); }

// Each field is read leniently. A missing or non-text name or created_at gives "". A sort_order
// that is not an integer, such as "2" or 2.0, gives 0. updated_at comes from the record's envelope
// rather than its fields.
RelationshipTypeView build_relationship_type_view(const EntityDocument& relationship_type) {
  const EntityDocument& t = relationship_type;
  return {record_id(t), record_text(t, "name"), record_integer_or(t, "sort_order", 0),
          record_text(t, "created_at"), record_updated_at(t)};
}

}  // namespace quillory
