#include "features/reminders/reminders_rows.h"

#include "dispatch/command_binding.h"
#include "shapes/envelope_writers.h"
#include "features/reminders/reminder_commands.h"

namespace quillory {

template <>
struct RecordTypeName<ReminderQuery> {
  static constexpr std::string_view value = "ReminderQuery";
};
template <>
struct RecordTypeName<ReminderPayload> {
  static constexpr std::string_view value = "ReminderPayload";
};
template <>
struct RecordTypeName<SnoozePayload> {
  static constexpr std::string_view value = "SnoozePayload";
};

std::vector<CommandDefinition> reminders_rows() {
  return {
      command<&list_reminders>("list_reminders", {"query"}),
      command<&create_reminder>("create_reminder", {"payload"}),
      command<&update_reminder>("update_reminder", {"id", "payload"}),
      command<&ignore_reminder>("ignore_reminder", {"id"}),
      command<&snooze_reminder>("snooze_reminder", {"id", "payload"}),
      command<&delete_reminder>("delete_reminder", {"id"}),
      command<&complete_reminder>("complete_reminder", {"id"}),
      command<&list_today_reminders>("list_today_reminders"),
      command<&list_overdue_reminders>("list_overdue_reminders"),
  };
}

}  // namespace quillory
