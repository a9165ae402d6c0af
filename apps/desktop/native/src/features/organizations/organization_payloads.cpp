/*
 * Declares the decoding shapes for the organization create/update payload and for the list query,
 * and exposes them through read_json overloads that pass on each shape's result. The order in
 * which fields are declared is also the position order for the array form of each payload.
 */
#include "features/organizations/organization_payloads.h"

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using C = OrganizationCreate;
using Q = OrganizationQuery;

// Only `name` is required. In array form the seven positions follow this order, and the tests show
// that both six and eight elements are rejected.
constexpr auto kCreate = shapes::shape<C>("OrganizationCreate",
                                            field("name", &C::name),
                                            field("type", &C::type).optional(),
                                            field("industry", &C::industry).optional(),
                                            field("region", &C::region).optional(),
                                            field("address", &C::address).optional(),
                                            field("website", &C::website).optional(),
                                            field("notes", &C::notes).optional());

// Every field is optional, so `{}` decodes to an empty query. The array form still needs all four
// positions.
constexpr auto kQuery = shapes::shape<Q>("OrganizationQuery",
                                           field("q", &Q::q).optional(),
                                           field("type", &Q::type).optional(),
                                           field("limit", &Q::limit).optional(),
                                           field("offset", &Q::offset).optional());

// This is a namespace-scope object, so it is constructed with both shapes during static
// initialization, before any command runs.
const shapes::Registered kRegistered(kCreate, kQuery);

}  // namespace

std::optional<std::string> read_json(const json::Value& value, OrganizationCreate& out) {
  return kCreate.read(value, out);
}

std::optional<std::string> read_json(const json::Value& value, OrganizationQuery& out) {
  return kQuery.read(value, out);
}

}  // namespace quillory
