/*
 * Builds and writes the tag-profile row for a person. kShape lists the keys in the order they are
 * written, with every member except six marked optional: id, name, is_starred, importance,
 * created_at and updated_at. build_tagged_person fills each member from one reader over the stored
 * record and never touches organization. The shape is registered through kRegistered when static
 * objects are constructed.
 */
#include "features/people/tagged_person.h"

#include "records/record_readers.h"
#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using T = TaggedPerson;

// The field order here is the key order of the written row. organization is written from the
// member, but build_tagged_person leaves it none, so only a caller that fills it gets a value
// there.
constexpr auto kShape = shapes::shape<T>(
    "TaggedPerson",
    field("id", &T::id),
    field("name", &T::name),
    field("avatar", &T::avatar).optional(),
    field("nickname", &T::nickname).optional(),
    field("phone", &T::phone).optional(),
    field("wechat", &T::wechat).optional(),
    field("telegram", &T::telegram).optional(),
    field("whatsapp", &T::whatsapp).optional(),
    field("email", &T::email).optional(),
    field("city", &T::city).optional(),
    field("organization_id", &T::organization_id).optional(),
    field("organization", &T::organization).optional(),
    field("title", &T::title).optional(),
    field("relationship_type", &T::relationship_type).optional(),
    field("is_starred", &T::is_starred),
    field("importance", &T::importance),
    field("last_contact_at", &T::last_contact_at).optional(),
    field("next_follow_up_at", &T::next_follow_up_at).optional(),
    field("created_at", &T::created_at),
    field("updated_at", &T::updated_at));

const shapes::Registered kRegistered(kShape);

}  // namespace

// Writes the row through kShape, so its keys follow the field list above.
void write_json(const TaggedPerson& row, std::string& out) { kShape.write(row, out); }

TaggedPerson build_tagged_person(const EntityDocument& person) {
  TaggedPerson t;
  t.id = record_id(person);
  t.name = record_text(person, "name");
  t.avatar = record_optional_text(person, "avatar");
  t.nickname = record_optional_text(person, "nickname");
  t.phone = record_optional_text(person, "phone");
  t.wechat = record_optional_text(person, "wechat");
  t.telegram = record_optional_text(person, "telegram");
  t.whatsapp = record_optional_text(person, "whatsapp");
  t.email = record_optional_text(person, "email");
  t.city = record_optional_text(person, "city");
  // The number of the stored link whether it is kept as a number or, as the person
  // commands write it, as the organization's UUID text.
  t.organization_id = record_numeric_id(person, "organization_id");
  t.title = record_optional_text(person, "title");
  t.relationship_type = record_optional_text(person, "relationship_type");
  t.is_starred = record_true(person, "is_starred");
  // A record without a readable importance gets 3, the same as the member's default.
  t.importance = record_integer_or(person, "importance", 3);
  t.last_contact_at = record_optional_text(person, "last_contact_at");
  t.next_follow_up_at = record_optional_text(person, "next_follow_up_at");
  t.created_at = record_text(person, "created_at");
  // updated_at comes from record_updated_at, not from a plain text read like created_at on the
  // line above.
  t.updated_at = record_updated_at(person);
  return t;
}

}  // namespace quillory
