#include "features/insights/insights_rows.h"

#include "dispatch/command_binding.h"
#include "features/insights/contact_log_commands.h"
#include "features/insights/insights_command.h"

namespace quillory {
namespace {


}  // namespace

std::vector<CommandDefinition> insights_rows() {
  return {
      command<&get_streak>("get_streak"),
      command<&tick_streak>("tick_streak"),
      command<&get_heatmap>("get_heatmap", {"days", "personId"}),
      command<&get_insights>("get_insights"),
      command<&get_mood_stats>("get_mood_stats"),
      command<&get_achievements>("get_achievements"),
      command<&check_achievements>("check_achievements"),
  };
}

}  // namespace quillory
