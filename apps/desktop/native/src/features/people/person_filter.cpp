/*
 * Decides which person records a list query keeps. collect_person_records picks persons out of the
 * snapshot by type name, and filter_persons keeps, in that order, those for which person_matches
 * holds. Each criterion present in the query can only reject. Text search runs through
 * matches_text, and the stale criterion needs the LastContactIndex.
 */
#include "features/people/person_filter.h"

#include <algorithm>
#include <string>

#include "features/people/person_accounts.h"
#include "records/record_readers.h"
#include "records/stale_person.h"
#include "records/text_case.h"

namespace quillory {
namespace {

bool matches_text(const EntityDocument& person, const std::string& q) {
  // An empty query passes every person, as the test's empty case expects.
  if (q.empty()) return true;
  const std::string needle = to_lower(q);
  auto holds = [&](std::string_view text) {
    return to_lower(text).find(needle) != std::string::npos;
  };
  for (std::string_view key : {"name", "nickname", "wechat", "email", "notes"}) {
    if (holds(record_text(person, key))) return true;
  }
  // The phone is searched raw, without lower-casing, so "ABC" finds "+86 138 ABC" but "abc" does
  // not.
  if (record_text(person, "phone").find(q) != std::string::npos) return true;
  for (const SocialAccount& account : person_social_accounts(person)) {
    if (holds(account.account) || holds(account.platform) ||
        (account.label && holds(*account.label))) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<const EntityDocument*> collect_person_records(const IndexedSnapshot& records) {
  std::vector<const EntityDocument*> persons;
  for (const DocumentRef& document : records.snapshot().documents) {
    if (document->envelope.type == entity_type_name(EntityType::Person)) {
      persons.push_back(document.get());
    }
  }
  return persons;
}

bool person_matches(const EntityDocument& person, const PersonQuery& query,
                    const LastContactIndex& contacts) {
  if (query.q && !matches_text(person, *query.q)) return false;
  // Both sides are optionals, so a person with no readable organization fails any organization
  // filter.
  if (query.organization_id && record_numeric_id(person, "organization_id") != query.organization_id) {
    return false;
  }
  if (query.relationship_type &&
      record_optional_text(person, "relationship_type") != query.relationship_type) {
    return false;
  }
  // Only an explicit true filters; the test shows a stored string "true" is not counted as
  // starred.
  if (query.is_starred == true && !record_true(person, "is_starred")) return false;
  if (query.min_importance &&
      record_integer_or(person, "importance", 3) < *query.min_importance) {
    return false;
  }
  if (query.city && record_optional_text(person, "city") != query.city) return false;
  if (query.tag_id) {
    // Tags are compared by numeric id, and the test expects a UUID-stored tag to match the numeric
    // id of that UUID.
    const std::vector<int64_t> tags = record_numeric_id_array(person, "tag_ids");
    if (std::find(tags.begin(), tags.end(), *query.tag_id) == tags.end()) return false;
  }
  if (query.stale_only == true && !is_stale_person(person, contacts)) return false;
  return true;
}

std::vector<const EntityDocument*> filter_persons(const std::vector<const EntityDocument*>& persons,
                                                  const PersonQuery& query,
                                                  const LastContactIndex& contacts) {
  std::vector<const EntityDocument*> passed;
  for (const EntityDocument* person : persons) {
    if (person_matches(*person, query, contacts)) passed.push_back(person);
  }
  return passed;
}

}  // namespace quillory
