#pragma once

// The read-only commands around one project: its profile, its small graph and its reminders.

#include <cstdint>
#include <vector>

#include "base/result.h"
#include "features/projects/project_profile_shapes.h"
#include "state/app_state.h"

namespace quillory {

Result<ProjectProfile> get_project_profile(int64_t id, AppState& state);
Result<ProjectGraph> get_project_graph(int64_t id, AppState& state);
Result<std::vector<ProjectReminderItem>> list_project_reminders(int64_t id, AppState& state);

}  // namespace quillory
