/*
 * Registers get_today_overview under its command name, with seven entity kinds to read and an
 * empty Writes list.
 */
#include "features/today/today_rows.h"

#include "dispatch/command_binding.h"
#include "shapes/envelope_writers.h"
#include "features/today/today_overview_command.h"

namespace quillory {

std::vector<CommandDefinition> today_rows() {
  using enum EntityType;
  return {
      command<&get_today_overview>(
          "get_today_overview",
          Reads{Organization, Tag, Person, Interaction, Project, Relationship, Reminder}, Writes{}),
  };
}

}  // namespace quillory
