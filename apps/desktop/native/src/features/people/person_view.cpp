/*
 * Reads one stored person field by field into a PersonView, and writes it out through a shape
 * whose field list fixes the JSON key order. build_person_summary mirrors this reading for the
 * list row. A change to how a field is read here has to be made there too, or the view and the row
 * will disagree for the same record.
 */
#include "features/people/person_view.h"

#include "features/people/person_accounts.h"
#include "records/record_readers.h"
#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using V = PersonView;

// The list ends with organization, tags and tag_ids. The golden expects exactly this order, so
// inserting a field moves every later key.
constexpr auto kShape = shapes::shape<V>(
    "PersonView",
    field("id", &V::id),
    field("entity_id", &V::entity_id),
    field("name", &V::name),
    field("avatar", &V::avatar).optional(),
    field("nickname", &V::nickname).optional(),
    field("phone", &V::phone).optional(),
    field("wechat", &V::wechat).optional(),
    field("email", &V::email).optional(),
    field("telegram", &V::telegram).optional(),
    field("whatsapp", &V::whatsapp).optional(),
    field("social_accounts", &V::social_accounts),
    field("city", &V::city).optional(),
    field("organization_id", &V::organization_id).optional(),
    field("title", &V::title).optional(),
    field("relationship_type", &V::relationship_type).optional(),
    field("is_starred", &V::is_starred),
    field("importance", &V::importance),
    field("closeness", &V::closeness),
    field("trust_level", &V::trust_level),
    field("source", &V::source).optional(),
    field("notes", &V::notes).optional(),
    field("preferences", &V::preferences).optional(),
    field("cautions", &V::cautions).optional(),
    field("birthday", &V::birthday).optional(),
    field("anniversary", &V::anniversary).optional(),
    field("last_contact_at", &V::last_contact_at).optional(),
    field("next_follow_up_at", &V::next_follow_up_at).optional(),
    field("created_at", &V::created_at).optional(),
    field("updated_at", &V::updated_at).optional(),
    field("organization", &V::organization).optional(),
    field("tags", &V::tags),
    field("tag_ids", &V::tag_ids));

const shapes::Registered kRegistered(kShape);

}  // namespace

void write_json(const PersonView& view, std::string& out) { kShape.write(view, out); }

PersonView build_person_view(const EntityDocument& person) {
  PersonView v;
  // id and entity_id come from the record's own identity, not from its fields: the number and the
  // UUID text that the goldens show for kPerson.
  v.id = record_id(person);
  v.entity_id = record_entity_id(person);
  v.name = record_text(person, "name");
  v.avatar = record_optional_text(person, "avatar");
  v.nickname = record_optional_text(person, "nickname");
  v.phone = record_optional_text(person, "phone");
  // Text fields keep surrounding blanks, so " wx_zs " is written as stored. Only an empty value or
  // a non-text value becomes none.
  v.wechat = record_optional_text(person, "wechat");
  v.email = record_optional_text(person, "email");
  v.telegram = record_optional_text(person, "telegram");
  v.whatsapp = record_optional_text(person, "whatsapp");
  v.social_accounts = person_social_accounts(person);
  v.city = record_optional_text(person, "city");
  v.organization_id = record_numeric_id(person, "organization_id");
  v.title = record_optional_text(person, "title");
  v.relationship_type = record_optional_text(person, "relationship_type");
  v.is_starred = record_true(person, "is_starred");
  // Each level is 3 unless it is stored as an integer: "4", 3.0 and 1e1 all read as 3.
  v.importance = record_integer_or(person, "importance", 3);
  v.closeness = record_integer_or(person, "closeness", 3);
  v.trust_level = record_integer_or(person, "trust_level", 3);
  v.source = record_optional_text(person, "source");
  v.notes = record_optional_text(person, "notes");
  v.preferences = record_optional_text(person, "preferences");
  v.cautions = record_optional_text(person, "cautions");
  v.birthday = record_optional_text(person, "birthday");
  v.anniversary = record_optional_text(person, "anniversary");
  v.last_contact_at = record_optional_text(person, "last_contact_at");
  v.next_follow_up_at = record_optional_text(person, "next_follow_up_at");
  v.created_at = record_optional_text(person, "created_at");
  // Present even for a record with no updated_at field, as the broken-record golden shows.
  v.updated_at = record_updated_at(person);
  // Integers are kept and UUID texts are converted to numeric ids. Other elements, such as 1.5,
  // are dropped, and a value that is not an array gives an empty list.
  v.tag_ids = record_numeric_id_array(person, "tag_ids");
  return v;
}

}  // namespace quillory
