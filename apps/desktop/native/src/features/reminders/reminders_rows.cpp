/*
 * Lists the reminder commands for the dispatcher. Each row binds a handler from reminder_commands
 * to a command name, its request argument names in order, and the record kinds it reads and
 * writes. The three RecordTypeName specializations give the decoded argument types their names for
 * the command binding.
 */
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

// The name lists give the request arguments in order, for example id then payload for update and
// snooze. The today and overdue lists pass no name list at all.
std::vector<CommandDefinition> reminders_rows() {
  using enum EntityType;
  // Only create and update read Interaction, and the list commands declare no writes.
  return {
      command<&list_reminders>("list_reminders", {"query"},
                               Reads{Organization, Person, Project, Reminder}, Writes{}),
      command<&create_reminder>("create_reminder", {"payload"},
                                Reads{Organization, Person, Interaction, Project},
                                Writes{Reminder}),
      command<&update_reminder>("update_reminder", {"id", "payload"},
                                Reads{Organization, Person, Interaction, Project, Reminder},
                                Writes{Reminder}),
      command<&ignore_reminder>("ignore_reminder", {"id"},
                                Reads{Organization, Person, Project, Reminder}, Writes{Reminder}),
      command<&snooze_reminder>("snooze_reminder", {"id", "payload"},
                                Reads{Organization, Person, Project, Reminder}, Writes{Reminder}),
      command<&delete_reminder>("delete_reminder", {"id"}, Reads{Reminder}, Writes{Reminder}),
      command<&complete_reminder>("complete_reminder", {"id"},
                                  Reads{Organization, Person, Project, Reminder}, Writes{Reminder}),
      command<&list_today_reminders>("list_today_reminders",
                                     Reads{Organization, Person, Project, Reminder}, Writes{}),
      command<&list_overdue_reminders>("list_overdue_reminders",
                                       Reads{Organization, Person, Project, Reminder}, Writes{}),
  };
}

}  // namespace quillory
