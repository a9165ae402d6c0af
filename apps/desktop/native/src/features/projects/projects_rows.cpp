#include "features/projects/projects_rows.h"

#include <string_view>

#include "dispatch/command_binding.h"
#include "features/projects/project_commands.h"
#include "features/projects/project_profile_commands.h"
#include "shapes/envelope_writers.h"

namespace quillory {

template <>
struct RecordTypeName<ProjectQuery> {
  static constexpr std::string_view value = "ProjectQuery";
};
template <>
struct RecordTypeName<ProjectPayload> {
  static constexpr std::string_view value = "ProjectPayload";
};

std::vector<CommandDefinition> projects_rows() {
  return {
      command<&get_project>("get_project", {"id"}),
      command<&list_projects>("list_projects", {"query"}),
      command<&create_project>("create_project", {"payload"}),
      command<&update_project>("update_project", {"id", "payload"}),
      command<&delete_project>("delete_project", {"id"}),
      command<&get_project_graph>("get_project_graph", {"id"}),
      command<&get_project_profile>("get_project_profile", {"id"}),
      command<&list_project_reminders>("list_project_reminders", {"id"}),
  };
}

}  // namespace quillory
