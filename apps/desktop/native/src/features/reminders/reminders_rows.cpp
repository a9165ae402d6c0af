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
  using enum EntityType;
  return {
      command<&list_reminders>("list_reminders", {"query"},
                               {.reads = {Organization, Person, Project, Reminder}}),
      command<&create_reminder>(
          "create_reminder", {"payload"},
          {.reads = {Organization, Person, Interaction, Project}, .writes = {Reminder}}),
      command<&update_reminder>(
          "update_reminder", {"id", "payload"},
          {.reads = {Organization, Person, Interaction, Project, Reminder}, .writes = {Reminder}}),
      command<&ignore_reminder>(
          "ignore_reminder", {"id"},
          {.reads = {Organization, Person, Project, Reminder}, .writes = {Reminder}}),
      command<&snooze_reminder>(
          "snooze_reminder", {"id", "payload"},
          {.reads = {Organization, Person, Project, Reminder}, .writes = {Reminder}}),
      command<&delete_reminder>("delete_reminder", {"id"},
                                {.reads = {Reminder}, .writes = {Reminder}}),
      command<&complete_reminder>(
          "complete_reminder", {"id"},
          {.reads = {Organization, Person, Project, Reminder}, .writes = {Reminder}}),
      command<&list_today_reminders>("list_today_reminders",
                                     {.reads = {Organization, Person, Project, Reminder}}),
      command<&list_overdue_reminders>("list_overdue_reminders",
                                       {.reads = {Organization, Person, Project, Reminder}}),
  };
}

}  // namespace quillory
