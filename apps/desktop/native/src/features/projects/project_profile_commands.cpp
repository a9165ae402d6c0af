/*
 * The three read-only project commands share find_project, which loads one snapshot and looks the
 * project up by its numeric id. The builders then read from that same snapshot, so the project and
 * everything around it come from one state of the workspace. The profile and reminder commands
 * also take the current local time.
 */
#include "features/projects/project_profile_commands.h"

#include <string>
#include <utility>

#include "features/projects/project_commands.h"
#include "features/projects/project_profile_views.h"
#include "records/local_time.h"
#include "records/record_index.h"

namespace quillory {
namespace {

// The project with the page's number, with the snapshot it was found in.
struct FoundProject {
  // The snapshot is held here because project points into it.
  IndexedSnapshot records;
  const EntityDocument* project = nullptr;
};

Result<FoundProject> find_project(int64_t id, AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  FoundProject found{std::move(records).value(), nullptr};
  // The lookup runs on found.records after the move, so the pointer refers to the snapshot this
  // struct holds.
  found.project = found.records.find(EntityType::Project, id);
  // A missing project answers the read sentence, as get_project does.
  if (found.project == nullptr) return CommandError::internal(std::string(kProjectMissing));
  return found;
}

}  // namespace

Result<ProjectProfile> get_project_profile(int64_t id, AppState& state) {
  Result<FoundProject> found = find_project(id, state);
  if (!found.ok()) return std::move(found).error();
  return build_project_profile(*found->project, found->records, LocalTime::current());
}

Result<ProjectGraph> get_project_graph(int64_t id, AppState& state) {
  Result<FoundProject> found = find_project(id, state);
  if (!found.ok()) return std::move(found).error();
  return build_project_graph(*found->project, found->records);
}

Result<std::vector<ProjectReminderItem>> list_project_reminders(int64_t id, AppState& state) {
  Result<FoundProject> found = find_project(id, state);
  if (!found.ok()) return std::move(found).error();
  // Reminders are chosen by the project's envelope id, not by the numeric id passed in.
  return project_reminder_items(found->records, found->project->envelope.id, LocalTime::current());
}

}  // namespace quillory
