/*
 * Reads a PersonPayload from JSON through one field table. `name` must be present, every other
 * member is optional, and `clear_fields` falls back to an empty list when its key is absent. The
 * table's order also fixes each member's position when the payload arrives as an array, so `name`
 * is position 0 and `clear_fields` is position 25. kRegistered constructs a shapes::Registered
 * from the table during static initialization.
 */
#include "features/people/person_payload.h"

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using P = PersonPayload;

// Reordering entries changes the array positions. An explicit null on an optional member reads as
// none. On `clear_fields`, or_default covers only an absent key: the tests show null there fails
// with "expected a sequence".
constexpr auto kShape = shapes::shape<P>(
    "PersonPayload",
    field("name", &P::name),
    field("avatar", &P::avatar).optional(),
    field("nickname", &P::nickname).optional(),
    field("phone", &P::phone).optional(),
    field("wechat", &P::wechat).optional(),
    field("email", &P::email).optional(),
    field("telegram", &P::telegram).optional(),
    field("whatsapp", &P::whatsapp).optional(),
    field("social_accounts", &P::social_accounts).optional(),
    field("city", &P::city).optional(),
    field("organization_id", &P::organization_id).optional(),
    field("title", &P::title).optional(),
    field("relationship_type", &P::relationship_type).optional(),
    field("is_starred", &P::is_starred).optional(),
    field("importance", &P::importance).optional(),
    field("closeness", &P::closeness).optional(),
    field("trust_level", &P::trust_level).optional(),
    field("source", &P::source).optional(),
    field("notes", &P::notes).optional(),
    field("preferences", &P::preferences).optional(),
    field("cautions", &P::cautions).optional(),
    field("birthday", &P::birthday).optional(),
    field("anniversary", &P::anniversary).optional(),
    field("next_follow_up_at", &P::next_follow_up_at).optional(),
    field("tag_ids", &P::tag_ids).optional(),
    field("clear_fields", &P::clear_fields).or_default());

const shapes::Registered kRegistered(kShape);

}  // namespace

// Fills `out` from `value` through kShape and returns the table's result unchanged.
std::optional<std::string> read_json(const json::Value& value, PersonPayload& out) {
  return kShape.read(value, out);
}

}  // namespace quillory
