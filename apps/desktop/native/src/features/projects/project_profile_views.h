#pragma once

// The profile, graph and reminder rows of one project, from the stored records. Damaged
// records never fail them: member entries of the wrong shape or naming records that are
// gone are left out, and values take the defaults of the row types.

#include <string_view>
#include <vector>

#include "base/timestamp.h"
#include "features/projects/project_profile_shapes.h"
#include "model/document.h"
#include "records/record_index.h"

namespace quillory {

// Effective statuses are taken at `now`, read once per command.
ProjectProfile build_project_profile(const EntityDocument& project, const IndexedSnapshot& records,
                                     const Timestamp& now);

ProjectGraph build_project_graph(const EntityDocument& project, const IndexedSnapshot& records);

// Every reminder whose stored `project_id` is exactly `project_uuid` (the project's
// canonical text), whatever its status, in snapshot order.
std::vector<ProjectReminderItem> project_reminder_items(const IndexedSnapshot& records,
                                                        std::string_view project_uuid,
                                                        const Timestamp& now);

// Every interaction whose stored `project_ids` array holds exactly `project_uuid` as one
// of its texts, in snapshot order.
std::vector<ProjectInteractionItem> project_interaction_items(const IndexedSnapshot& records,
                                                              std::string_view project_uuid);

}  // namespace quillory
