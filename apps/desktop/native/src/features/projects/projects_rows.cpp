/*
 * Lists the eight project commands with their argument names and the entity types each one reads
 * and writes, for the dispatch layer to bind.
 */
#include "features/projects/projects_rows.h"

#include <string_view>

#include "dispatch/command_binding.h"
#include "features/projects/project_commands.h"
#include "features/projects/project_profile_commands.h"
#include "shapes/envelope_writers.h"

namespace quillory {

// These match the names given to the shapes in project_shapes.cpp.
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
  // create_project reads people, organizations and tags to resolve its links, but not projects;
  // update also reads projects to find the stored one. Only create, update and delete write.
  return {
      command<&get_project>("get_project", {"id"}, Reads{Tag, Project}, Writes{}),
      command<&list_projects>("list_projects", {"query"}, Reads{Tag, Project}, Writes{}),
      command<&create_project>("create_project", {"payload"}, Reads{Organization, Tag, Person},
                               Writes{Project}),
      command<&update_project>("update_project", {"id", "payload"},
                               Reads{Organization, Tag, Person, Project}, Writes{Project}),
      command<&delete_project>("delete_project", {"id"}, Reads{Project}, Writes{Project}),
      command<&get_project_graph>("get_project_graph", {"id"},
                                  Reads{Organization, Tag, Person, Project}, Writes{}),
      command<&get_project_profile>(
          "get_project_profile", {"id"},
          Reads{Organization, Tag, Person, Interaction, Project, Reminder}, Writes{}),
      command<&list_project_reminders>("list_project_reminders", {"id"}, Reads{Project, Reminder},
                                       Writes{}),
  };
}

}  // namespace quillory
