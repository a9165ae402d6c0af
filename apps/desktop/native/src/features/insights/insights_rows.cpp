/*
 * Lists the insight commands by wire name, each bound to its handler. Each row states the record
 * kinds it reads and an empty write set, so none of these commands writes records. The row order
 * follows the list below.
 */
#include "features/insights/insights_rows.h"

#include "dispatch/command_binding.h"
#include "features/insights/contact_log_commands.h"
#include "features/insights/insights_command.h"

namespace quillory {
namespace {


}  // namespace

std::vector<CommandDefinition> insights_rows() {
  using enum EntityType;
  return {
      command<&get_streak>("get_streak", Reads{Interaction}, Writes{}),
      command<&tick_streak>("tick_streak", Reads{Interaction}, Writes{}),
      command<&get_heatmap>("get_heatmap", {"days", "personId"}, Reads{Interaction}, Writes{}),
      command<&get_insights>("get_insights", Reads{Person, Interaction, Reminder}, Writes{}),
      command<&get_mood_stats>("get_mood_stats", Reads{Interaction}, Writes{}),
      command<&get_achievements>("get_achievements", Reads{Person, Interaction}, Writes{}),
      command<&check_achievements>("check_achievements", Reads{Person, Interaction}, Writes{}),
  };
}

}  // namespace quillory
