#include "features/projects/projects_rows.h"

#include "dispatch/command_binding.h"
#include "dispatch/unbuilt.h"

namespace quillory {
namespace {

using unbuilt::Id;
using unbuilt::Record;
using unbuilt::kActivity;

}  // namespace

std::vector<CommandDefinition> projects_rows() {
  return {
      command<kActivity<Id>>("get_project", {"id"}),
      command<kActivity<Record<"ProjectQuery">>>("list_projects", {"query"}),
      command<kActivity<Record<"ProjectPayload">>>("create_project", {"payload"}),
      command<kActivity<Id, Record<"ProjectPayload">>>("update_project", {"id", "payload"}),
      command<kActivity<Id>>("delete_project", {"id"}),
      command<kActivity<Id>>("get_project_graph", {"id"}),
      command<kActivity<Id>>("get_project_profile", {"id"}),
      command<kActivity<Id>>("list_project_reminders", {"id"}),
  };
}

}  // namespace quillory
