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
  using enum EntityType;
  return {
      command<&get_project>("get_project", {"id"}, {.reads = {Tag, Project}}),
      command<&list_projects>("list_projects", {"query"}, {.reads = {Tag, Project}}),
      command<&create_project>("create_project", {"payload"},
                               {.reads = {Organization, Tag, Person}, .writes = {Project}}),
      command<&update_project>(
          "update_project", {"id", "payload"},
          {.reads = {Organization, Tag, Person, Project}, .writes = {Project}}),
      command<&delete_project>("delete_project", {"id"}, {.reads = {Project}, .writes = {Project}}),
      command<&get_project_graph>("get_project_graph", {"id"},
                                  {.reads = {Organization, Tag, Person, Project}}),
      command<&get_project_profile>(
          "get_project_profile", {"id"},
          {.reads = {Organization, Tag, Person, Interaction, Project, Reminder}}),
      command<&list_project_reminders>("list_project_reminders", {"id"},
                                       {.reads = {Project, Reminder}}),
  };
}

}  // namespace quillory
