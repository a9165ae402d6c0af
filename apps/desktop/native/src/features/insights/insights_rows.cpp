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
      command<&get_streak>("get_streak", {.reads = {Interaction}}),
      command<&tick_streak>("tick_streak", {.reads = {Interaction}}),
      command<&get_heatmap>("get_heatmap", {"days", "personId"}, {.reads = {Interaction}}),
      command<&get_insights>("get_insights", {.reads = {Person, Interaction, Reminder}}),
      command<&get_mood_stats>("get_mood_stats", {.reads = {Interaction}}),
      command<&get_achievements>("get_achievements", {.reads = {Person, Interaction}}),
      command<&check_achievements>("check_achievements", {.reads = {Person, Interaction}}),
  };
}

}  // namespace quillory
