/*
 * Turns a stored person record into the list row PersonSummary and writes it as JSON in the
 * shape's key order. build_person_summary reads each field through the record readers just as
 * build_person_view does, without the profile-only keys. It leaves organization as none and tags
 * empty.
 */
#include "features/people/person_summary.h"

#include "features/people/person_accounts.h"
#include "records/record_readers.h"
#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using S = PersonSummary;

// The order of fields here is the order of keys in the written JSON, which the summary goldens
// pin.
constexpr auto kShape = shapes::shape<S>(
    "PersonSummary",
    field("id", &S::id),
    field("entity_id", &S::entity_id),
    field("name", &S::name),
    field("avatar", &S::avatar).optional(),
    field("nickname", &S::nickname).optional(),
    field("phone", &S::phone).optional(),
    field("wechat", &S::wechat).optional(),
    field("email", &S::email).optional(),
    field("telegram", &S::telegram).optional(),
    field("whatsapp", &S::whatsapp).optional(),
    field("social_accounts", &S::social_accounts),
    field("city", &S::city).optional(),
    field("organization_id", &S::organization_id).optional(),
    field("title", &S::title).optional(),
    field("relationship_type", &S::relationship_type).optional(),
    field("is_starred", &S::is_starred),
    field("importance", &S::importance),
    field("last_contact_at", &S::last_contact_at).optional(),
    field("next_follow_up_at", &S::next_follow_up_at).optional(),
    field("created_at", &S::created_at).optional(),
    field("updated_at", &S::updated_at).optional(),
    field("organization", &S::organization).optional(),
    field("tags", &S::tags));

const shapes::Registered kRegistered(kShape);

}  // namespace

void write_json(const PersonSummary& row, std::string& out) { kShape.write(row, out); }

PersonSummary build_person_summary(const EntityDocument& person) {
  PersonSummary s;
  s.id = record_id(person);
  s.entity_id = record_entity_id(person);
  // A name that is missing or not text reads as "" rather than none; for example, a stored 5 gives
  // "".
  s.name = record_text(person, "name");
  s.avatar = record_optional_text(person, "avatar");
  s.nickname = record_optional_text(person, "nickname");
  s.phone = record_optional_text(person, "phone");
  s.wechat = record_optional_text(person, "wechat");
  s.email = record_optional_text(person, "email");
  s.telegram = record_optional_text(person, "telegram");
  s.whatsapp = record_optional_text(person, "whatsapp");
  // Stored accounts come first. After them come the legacy wechat, telegram and whatsapp fields
  // whose platform is not already present.
  s.social_accounts = person_social_accounts(person);
  s.city = record_optional_text(person, "city");
  // Accepts an integer or a UUID text; any other text, such as "not-a-uuid", gives none.
  s.organization_id = record_numeric_id(person, "organization_id");
  s.title = record_optional_text(person, "title");
  s.relationship_type = record_optional_text(person, "relationship_type");
  // Only a JSON true stars the person; the text "true" reads as false. Importance stays 3 unless
  // it is stored as an integer, so "4" gives 3.
  s.is_starred = record_true(person, "is_starred");
  s.importance = record_integer_or(person, "importance", 3);
  s.last_contact_at = record_optional_text(person, "last_contact_at");
  s.next_follow_up_at = record_optional_text(person, "next_follow_up_at");
  s.created_at = record_optional_text(person, "created_at");
  // Filled even when the record stores no updated_at field, as both goldens show.
  s.updated_at = record_updated_at(person);
  return s;
}

}  // namespace quillory
