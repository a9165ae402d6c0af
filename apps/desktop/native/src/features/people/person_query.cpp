/*
 * Declares the JSON shape of PersonQuery, with every key optional, and routes read_json through
 * it.
 */
#include "features/people/person_query.h"

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using Q = PersonQuery;

// Field order here is also the position order of the array form: `q` is element 0 and `offset` is
// element 9. Reordering fields changes what an array decodes to.
constexpr auto kShape = shapes::shape<Q>(
    "PersonQuery",
    field("q", &Q::q).optional(),
    field("organization_id", &Q::organization_id).optional(),
    field("relationship_type", &Q::relationship_type).optional(),
    field("is_starred", &Q::is_starred).optional(),
    field("stale_only", &Q::stale_only).optional(),
    field("min_importance", &Q::min_importance).optional(),
    field("tag_id", &Q::tag_id).optional(),
    field("city", &Q::city).optional(),
    field("limit", &Q::limit).optional(),
    field("offset", &Q::offset).optional());

const shapes::Registered kRegistered(kShape);

}  // namespace

// Returns none on success, or the error text, filling `out` through the shape.
std::optional<std::string> read_json(const json::Value& value, PersonQuery& out) {
  return kShape.read(value, out);
}

}  // namespace quillory
