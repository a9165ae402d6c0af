/*
 * Builds small summary structs from stored records by reading the id and named text fields through
 * the record readers. Absent optional fields stay empty.
 */
#include "records/record_briefs.h"

#include "records/record_readers.h"

namespace quillory {

PersonBrief person_brief_of(const EntityDocument& person) {
  return {record_id(person), record_text(person, "name"), record_optional_text(person, "avatar")};
}

PersonTitleBrief person_title_brief_of(const EntityDocument& person) {
  // The last member is always left empty; nothing in the record fills it here.
  return {record_id(person), record_text(person, "name"), record_optional_text(person, "title"),
          std::nullopt};
}

OrganizationBrief organization_brief_of(const EntityDocument& organization) {
  // The organization type comes from a shared field-name constant, unlike the literal names used
  // for the other fields.
  return {record_id(organization), record_text(organization, "name"),
          record_optional_text(organization, kOrganizationTypeField), record_optional_text(organization, "industry"),
          record_optional_text(organization, "region")};
}

TagRef tag_ref_of(const EntityDocument& tag) {
  return {record_id(tag), record_text(tag, "name"), record_text(tag, "color")};
}

NamedRef named_ref_of(const EntityDocument& record) {
  return {record_id(record), record_text(record, "name")};
}

}  // namespace quillory
