#pragma once

// The reminder commands. A reminder's effective status ("overdue" for a pending reminder
// past due) is taken at one reading of the clock per command, so that every view of one
// answer agrees.

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "features/reminders/reminder_shapes.h"
#include "shapes/mutation_result.h"
#include "shapes/page.h"
#include "state/app_state.h"

namespace quillory {

inline constexpr std::string_view kReminderNotFoundMessage = "提醒不存在或已被删除。";

// Every match, earliest due first (by instant), empty due times last; never paged.
Result<Page<ReminderView>> list_reminders(ReminderQuery query, AppState& state);
Result<MutationResult<ReminderView>> create_reminder(ReminderPayload payload, AppState& state);
Result<MutationResult<ReminderView>> update_reminder(int64_t id, ReminderPayload payload, AppState& state);
Result<MutationResult<ReminderView>> ignore_reminder(int64_t id, AppState& state);
Result<MutationResult<ReminderView>> snooze_reminder(int64_t id, SnoozePayload payload, AppState& state);
// Announces the completion (reminder_notice.h) before the write.
Result<MutationResult<ReminderView>> complete_reminder(int64_t id, AppState& state);
Result<MutationResult<NoData>> delete_reminder(int64_t id, AppState& state);
// Reminders of any status due on the computer's today.
Result<Page<ReminderView>> list_today_reminders(AppState& state);
// Pending reminders past due.
Result<Page<ReminderView>> list_overdue_reminders(AppState& state);

}  // namespace quillory
