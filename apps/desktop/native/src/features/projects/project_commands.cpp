/*
 * Each project command loads a fresh IndexedSnapshot of the workspace, works only against it, and
 * returns a load error unchanged. Reads build ProjectView values from the records found. Writes
 * assemble an EntityMutation, build the view from the record as it will be after the write, and
 * hand both to finish_mutation or finish_update. A missing project answers kProjectMissing on
 * reads and kProjectGone on writes.
 */
#include "features/projects/project_commands.h"

#include <string>
#include <utility>
#include <vector>

#include "features/projects/project_query.h"
#include "features/projects/project_record.h"
#include "features/projects/project_views.h"
#include "records/record_create.h"
#include "records/record_delete.h"
#include "records/record_index.h"
#include "records/record_update.h"
#include "records/write_outcomes.h"

namespace quillory {

Result<ProjectView> get_project(int64_t id, AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  const EntityDocument* project = records->find(EntityType::Project, id);
  // A missing project is an internal error carrying the fixed sentence; the tests expect it not to
  // be retryable.
  if (project == nullptr) return CommandError::internal(std::string(kProjectMissing));
  return build_project_view(*project, *records);
}

Result<Page<ProjectView>> list_projects(ProjectQuery query, AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  std::vector<ProjectView> matches;
  // Records of other types are skipped by comparing the envelope type name. Each view is built
  // before filtering because project_matches_query reads both the record and its view. Matches
  // keep snapshot order and are paged only after all are gathered, so the page total counts every
  // match.
  for (const DocumentRef& record : records->snapshot().documents) {
    if (record->envelope.type != entity_type_name(EntityType::Project)) continue;
    ProjectView view = build_project_view(*record, *records);
    if (project_matches_query(query, *record, view)) matches.push_back(std::move(view));
  }
  return make_page(std::move(matches), page_window(query.limit, query.offset));
}

Result<MutationResult<ProjectView>> create_project(ProjectPayload payload, AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  const Timestamp now = Timestamp::now();
  EntityMutation mutation = new_record_mutation(EntityType::Project, now, state);
  // With AbsentKeys::Skip, a payload member that is absent writes no key, so a new record holds
  // only what was given.
  set_project_fields(mutation, payload, *records, AbsentKeys::Skip);
  // Both times come from the same now, so created_at equals updated_at in the stored record and in
  // the view.
  set_field(mutation, "created_at", written_time(now));
  set_field(mutation, "updated_at", written_time(now));
  // The view is built from the materialized mutation, the record as it will be stored, before the
  // write is finished.
  ProjectView view = build_project_view(materialize_mutation(mutation), *records);
  return finish_mutation(state, EntityType::Project, std::move(mutation),
                         WritePrecondition::absent(), std::move(view));
}

Result<MutationResult<ProjectView>> update_project(int64_t id, ProjectPayload payload,
                                                   AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  Result<const EntityDocument*> project =
      records->find_for_write(EntityType::Project, id, kProjectGone);
  if (!project.ok()) return std::move(project).error();
  const Timestamp now = Timestamp::now();
  EntityMutation changes;
  // The change carries only a new updated_at in its envelope, set from the same now as the
  // updated_at field.
  changes.envelope.updated_at = now;
  // With AbsentKeys::Remove, a project key the payload leaves absent is removed, while keys it
  // does not cover, such as created_at or a custom member, keep their stored values.
  set_project_fields(changes, payload, *records, AbsentKeys::Remove);
  set_field(changes, "updated_at", written_time(now));
  // updated_record applies the changes to the stored record, so the returned view shows what
  // finish_update stores.
  ProjectView view = build_project_view(updated_record(**project, changes), *records);
  return finish_update(state, EntityType::Project, **project, std::move(changes), std::move(view));
}

Result<MutationResult<NoData>> delete_project(int64_t id, AppState& state) {
  // delete_record does the whole delete, with the write sentence used when the project is missing
  // or already deleted.
  return delete_record(state, EntityType::Project, id, kProjectGone);
}

}  // namespace quillory
