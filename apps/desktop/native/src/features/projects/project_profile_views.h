#pragma once

// The profile, graph and reminder rows of one project, from the stored records. Damaged
// records never fail them: member entries of the wrong shape or naming records that are
// gone are left out, and values take the defaults of the row types.

#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "features/projects/project_profile_shapes.h"
#include "model/document.h"
#include "records/local_time.h"
#include "records/record_index.h"

namespace quillory {

// Effective statuses are taken at the one clock reading of the command. The profile's
// reminders are the open ones only (pending, whether due yet or overdue), and its
// interactions come newest first, by the instant each names.
ProjectProfile build_project_profile(const EntityDocument& project, const IndexedSnapshot& records,
                                     const LocalTime& local);

ProjectGraph build_project_graph(const EntityDocument& project, const IndexedSnapshot& records);

// Every reminder whose stored `project_id` names the project, in any UUID form, whatever
// its status, in snapshot order.
std::vector<ProjectReminderItem> project_reminder_items(const IndexedSnapshot& records,
                                                        const Uuid& project,
                                                        const LocalTime& local);

// Every interaction whose stored `project_ids` names the project, read as the interaction
// views read it (any UUID form), in snapshot order.
std::vector<ProjectInteractionItem> project_interaction_items(const IndexedSnapshot& records,
                                                              const Uuid& project);

}  // namespace quillory
