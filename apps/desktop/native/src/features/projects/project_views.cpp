/*
 * Turns a stored project record into the view and summary the commands send back. Each field is
 * read through the record readers, which fall back to defaults instead of failing. Tags are
 * resolved against the indexed snapshot by number, and the two member counts only measure the
 * stored lists.
 */
#include "features/projects/project_views.h"

#include <utility>

#include "records/record_briefs.h"
#include "records/record_readers.h"

namespace quillory {
namespace {

// The priority shown when the stored value is not an integer, such as "5" or 4.0.
constexpr int64_t kDefaultPriority = 3;

// Entries of a stored member list, whatever they hold; 0 when it is no array.
int64_t entry_count(const EntityDocument& project, std::string_view field) {
  const json::Value* list = record_field(project, field);
  // A missing key, an object or a text all count as 0, so a malformed record still yields a view.
  if (list == nullptr || !list->is_array()) return 0;
  return static_cast<int64_t>(list->as_array().size());
}

}  // namespace

std::vector<const EntityDocument*> project_tags(const EntityDocument& project,
                                                const IndexedSnapshot& records) {
  std::vector<const EntityDocument*> tags;
  const json::Value* ids = record_field(project, "tag_ids");
  if (ids == nullptr || !ids->is_array()) return tags;
  // Stored order is kept, and a number listed twice yields the tag twice.
  for (const json::Value& element : ids->as_array()) {
    // Tags are the one link a project keeps by number; a UUID text here names nothing.
    const std::optional<int64_t> number = integer_value(&element);
    if (!number) continue;
    // Numbers of deleted tags find nothing and are dropped without error.
    if (const EntityDocument* tag = records.find(EntityType::Tag, *number)) tags.push_back(tag);
  }
  return tags;
}

std::vector<TagRef> project_tag_refs(const EntityDocument& project, const IndexedSnapshot& records) {
  std::vector<TagRef> refs;
  for (const EntityDocument* tag : project_tags(project, records)) refs.push_back(tag_ref_of(*tag));
  return refs;
}

ProjectView build_project_view(const EntityDocument& project, const IndexedSnapshot& records) {
  ProjectView view;
  view.id = record_id(project);
  view.name = record_text(project, "name");
  view.category = record_optional_text(project, "category");
  view.status = record_text(project, "status");
  // For example, a stored priority of 5 gives 5, while "5" gives 3.
  view.priority = record_integer_or(project, "priority", kDefaultPriority);
  view.description = record_optional_text(project, "description");
  view.notes = record_optional_text(project, "notes");
  view.start_at = record_optional_text(project, "start_at");
  view.expected_close_at = record_optional_text(project, "expected_close_at");
  view.closed_at = record_optional_text(project, "closed_at");
  view.created_at = record_text(project, "created_at");
  view.updated_at = record_updated_at(project);
  view.tags = project_tag_refs(project, records);
  // Counts are of entries, not of linked records that still exist: [{"person_id":"gone"},5] counts
  // 2.
  view.people_count = entry_count(project, "people");
  view.organization_count = entry_count(project, "organizations");
  return view;
}

// Taking the view by value lets every text be moved out; a caller that still needs the view passes
// a copy, as the test does.
ProjectSummary project_summary_of(ProjectView view) {
  ProjectSummary summary;
  summary.id = view.id;
  summary.name = std::move(view.name);
  summary.category = std::move(view.category);
  summary.status = std::move(view.status);
  summary.priority = view.priority;
  summary.description = std::move(view.description);
  summary.notes = std::move(view.notes);
  summary.start_at = std::move(view.start_at);
  summary.expected_close_at = std::move(view.expected_close_at);
  summary.closed_at = std::move(view.closed_at);
  summary.created_at = std::move(view.created_at);
  summary.updated_at = std::move(view.updated_at);
  summary.people_count = view.people_count;
  summary.organization_count = view.organization_count;
  return summary;
}

}  // namespace quillory
