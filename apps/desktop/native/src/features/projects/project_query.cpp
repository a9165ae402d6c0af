/*
 * Decides whether a project record and its view pass the project list filter. Text filters and the
 * tag filter are checked against the view. Person and organization filters scan the stored member
 * entries of the record itself.
 */
#include "features/projects/project_query.h"

#include "records/numeric_id.h"
#include "records/record_readers.h"
#include "records/text_case.h"

namespace quillory {
namespace {

// True when any entry's reference parses as a UUID whose numeric id equals `number`. It does not
// check whether the referenced record still exists. A missing or non-array list gives false.
bool names_member(const EntityDocument& project, std::string_view list, std::string_view key,
                   int64_t number) {
  const json::Value* entries = record_field(project, list);
  if (entries == nullptr || !entries->is_array()) return false;
  for (const json::Value& entry : entries->as_array()) {
    const std::optional<Uuid> id = reference_value(entry.find(key));
    if (id && numeric_id(*id) == number) return true;
  }
  return false;
}

}  // namespace

bool project_matches_query(const ProjectQuery& query, const EntityDocument& project,
                           const ProjectView& view) {
  // Checks run in order, and the first filter that fails returns false. An empty query passes
  // every project.
  if (query.q && !contains_ignoring_case(view.name, *query.q)) return false;
  if (query.category && view.category != *query.category) return false;
  if (query.status && view.status != *query.status) return false;
  if (query.priority && view.priority != *query.priority) return false;
  if (query.tag_id) {
    bool tagged = false;
    // A project with a tag id that has no record cannot match it, because only resolved tags are
    // in the view.
    for (const TagRef& tag : view.tags) tagged = tagged || tag.id == *query.tag_id;
    if (!tagged) return false;
  }
  if (query.person_id && !names_member(project, "people", "person_id", *query.person_id)) {
    return false;
  }
  if (query.organization_id &&
      !names_member(project, "organizations", "organization_id", *query.organization_id)) {
    return false;
  }
  return true;
}

}  // namespace quillory
