#include "features/reminders/reminders_rows.h"

#include "dispatch/command_binding.h"
#include "dispatch/unbuilt.h"

namespace quillory {
namespace {

using unbuilt::Id;
using unbuilt::Record;
using unbuilt::kActivity;

}  // namespace

std::vector<CommandDefinition> reminders_rows() {
  return {
      command<kActivity<Record<"ReminderQuery">>>("list_reminders", {"query"}),
      command<kActivity<Record<"ReminderPayload">>>("create_reminder", {"payload"}),
      command<kActivity<Id, Record<"ReminderPayload">>>("update_reminder", {"id", "payload"}),
      command<kActivity<Id>>("ignore_reminder", {"id"}),
      command<kActivity<Id, Record<"SnoozePayload">>>("snooze_reminder", {"id", "payload"}),
      command<kActivity<Id>>("delete_reminder", {"id"}),
      command<kActivity<Id>>("complete_reminder", {"id"}),
      command<kActivity<>>("list_today_reminders"),
      command<kActivity<>>("list_overdue_reminders"),
  };
}

}  // namespace quillory
