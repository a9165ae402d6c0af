/*
 * Fills a person's view, summary and tagged rows from the stored record, then overlays what
 * depends on other records: the last contact from the LastContactIndex, and the organization and
 * tags found in the IndexedSnapshot. A link is followed as UUID text first and as a numeric id
 * second, and only records that exist are reported. PersonContext keeps references to both
 * indexes, so they must outlive it.
 */
#include "features/people/person_context.h"

#include <unordered_set>

#include "records/record_briefs.h"
#include "records/record_readers.h"

namespace quillory {

const EntityDocument* person_organization_record(const EntityDocument& person,
                                                 const IndexedSnapshot& records) {
  // A reference reading wins over an integer reading; a field that is absent, or is neither, gives
  // nullptr.
  const json::Value* stored = record_field(person, "organization_id");
  if (std::optional<Uuid> id = reference_value(stored)) {
    return records.find(EntityType::Organization, *id);
  }
  if (std::optional<int64_t> number = integer_value(stored)) {
    return records.find(EntityType::Organization, *number);
  }
  return nullptr;
}

std::optional<OrganizationBrief> person_organization(const EntityDocument& person,
                                                     const IndexedSnapshot& records) {
  const EntityDocument* organization = person_organization_record(person, records);
  if (organization == nullptr) return std::nullopt;
  return organization_brief_of(*organization);
}

std::vector<TagRef> person_tags(const EntityDocument& person, const IndexedSnapshot& records) {
  std::vector<TagRef> tags;
  const json::Value* stored = record_field(person, "tag_ids");
  if (stored == nullptr || !stored->is_array()) return tags;
  // Deduplicates by record address, so one tag stored both as UUID text and as its numeric id
  // shows once; e.g. [uuid of A, number of A, unknown] yields just A, in its first position.
  std::unordered_set<const EntityDocument*> seen;
  for (const json::Value& element : stored->as_array()) {
    const EntityDocument* tag = nullptr;
    if (std::optional<Uuid> id = reference_value(&element)) {
      tag = records.find(EntityType::Tag, *id);
    } else if (std::optional<int64_t> number = integer_value(&element)) {
      tag = records.find(EntityType::Tag, *number);
    }
    if (tag != nullptr && seen.insert(tag).second) tags.push_back(tag_ref_of(*tag));
  }
  return tags;
}

PersonView PersonContext::view(const EntityDocument& person) const {
  PersonView view = build_person_view(person);
  view.last_contact_at = contacts_.text_of(person);
  view.organization = person_organization(person, records_);
  view.tags = person_tags(person, records_);
  return view;
}

PersonSummary PersonContext::summary(const EntityDocument& person) const {
  PersonSummary row = build_person_summary(person);
  row.last_contact_at = contacts_.text_of(person);
  row.organization = person_organization(person, records_);
  row.tags = person_tags(person, records_);
  return row;
}

// Unlike view and summary, this row gets no tags here.
TaggedPerson PersonContext::tagged(const EntityDocument& person) const {
  TaggedPerson row = build_tagged_person(person);
  row.last_contact_at = contacts_.text_of(person);
  row.organization = person_organization(person, records_);
  return row;
}

}  // namespace quillory
