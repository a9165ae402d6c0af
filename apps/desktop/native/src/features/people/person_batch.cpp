/*
 * Binds the JSON shapes of the batch payload and of its result; read_json and write_json only
 * forward to them. Only person_ids is required.
 */
#include "features/people/person_batch.h"

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using P = PersonBatchPayload;
using R = PersonBatchResult;

// The order of the fields fixes the 13 positions of the array form, with source last. The key
// "delete" maps onto delete_persons. For example, [[],"",5," 北京
// ","t",false,99,1,2,[7],[],true,null] fills every field but source.
constexpr auto kPayload = shapes::shape<P>(
    "PersonBatchPayload",
    field("person_ids", &P::person_ids),
    field("relationship_type", &P::relationship_type).optional(),
    field("organization_id", &P::organization_id).optional(),
    field("city", &P::city).optional(),
    field("title", &P::title).optional(),
    field("is_starred", &P::is_starred).optional(),
    field("importance", &P::importance).optional(),
    field("closeness", &P::closeness).optional(),
    field("trust_level", &P::trust_level).optional(),
    field("add_tag_ids", &P::add_tag_ids).optional(),
    field("remove_tag_ids", &P::remove_tag_ids).optional(),
    field("delete", &P::delete_persons).optional(),
    field("source", &P::source).optional());

// The result always writes all four keys in this order, and an empty unreadable_ids is written as
// [].
constexpr auto kResult = shapes::shape<R>("PersonBatchResult",
                                            field("requested", &R::requested),
                                            field("updated", &R::updated),
                                            field("skipped", &R::skipped),
                                            field("unreadable_ids", &R::unreadable_ids));

const shapes::Registered kRegistered(kPayload, kResult);

}  // namespace

std::optional<std::string> read_json(const json::Value& value, PersonBatchPayload& out) {
  return kPayload.read(value, out);
}

void write_json(const PersonBatchResult& result, std::string& out) { kResult.write(result, out); }

}  // namespace quillory
