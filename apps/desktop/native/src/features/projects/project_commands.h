/*
 * Declares the five project commands, each taking the application state and answering a Result.
 * The two sentences are the messages for a project missing on a read and for one missing or
 * deleted on a write; the profile commands use the first one too.
 */
#pragma once

// The project commands: one project, the filtered list, and the three writes.

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "features/projects/project_shapes.h"
#include "shapes/mutation_result.h"
#include "shapes/page.h"
#include "state/app_state.h"

namespace quillory {

inline constexpr std::string_view kProjectMissing = "项目不存在。";
inline constexpr std::string_view kProjectGone = "项目不存在或已被删除。";

Result<ProjectView> get_project(int64_t id, AppState& state);
Result<Page<ProjectView>> list_projects(ProjectQuery query, AppState& state);
Result<MutationResult<ProjectView>> create_project(ProjectPayload payload, AppState& state);
Result<MutationResult<ProjectView>> update_project(int64_t id, ProjectPayload payload,
                                                   AppState& state);
Result<MutationResult<NoData>> delete_project(int64_t id, AppState& state);

}  // namespace quillory
