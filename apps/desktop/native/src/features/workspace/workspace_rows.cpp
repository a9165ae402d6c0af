/*
 * Builds the table the dispatcher binds the workspace commands from. Each row pairs a handler with
 * its command name, the names of its arguments and the kinds it reads and writes; an empty Reads{}
 * or Writes{} marks a command that touches no kind. Only open_workspace is wrapped with
 * in_background.
 */
#include "features/workspace/workspace_rows.h"

#include <string>

#include "dispatch/command_binding.h"
#include "features/workspace/folder_reveal.h"
#include "features/workspace/pending_operations.h"
#include "features/workspace/workspace_activation.h"
#include "features/workspace/workspace_creation.h"
#include "features/workspace/workspace_diagnostics.h"
#include "features/workspace/workspace_preview.h"
#include "features/workspace/workspace_status_command.h"
#include "shapes/envelope_writers.h"

namespace quillory {
namespace {

// The bodies whose names are overloaded.
constexpr auto kPreviewWorkspace =
    static_cast<Result<WorkspacePreview> (*)(std::string)>(&preview_workspace);
// Both names are overloaded, so the casts pick the overload that takes one std::string. The chosen
// address is what command<> receives below; a bare &preview_workspace or &open_workspace_in_finder
// could not be a template argument here.
constexpr auto kRevealFolder =
    static_cast<Result<void, std::string> (*)(std::string)>(&open_workspace_in_finder);

}  // namespace

// get_workspace_status backs both rescan_workspace and get_workspace_status, so the two command
// names answer alike. Rows without an argument list take no named arguments.
std::vector<CommandDefinition> workspace_rows() {
  return {
      in_background(command<&activate_workspace>("open_workspace", {"path"}, Reads{kEveryKind},
                                                 Writes{kEveryKind})),
      command<&create_workspace>("create_workspace", {"parentPath", "name"}, Reads{kEveryKind},
                                 Writes{kEveryKind}),
      command<&get_workspace_status>("rescan_workspace", Reads{kEveryKind}, Writes{}),
      command<kPreviewWorkspace>("preview_workspace", {"path"}, Reads{kEveryKind}, Writes{}),
      command<&get_workspace_status>("get_workspace_status", Reads{kEveryKind}, Writes{}),
      command<&initialize_workspace>("initialize_workspace", {"path"}, Reads{kEveryKind},
                                     Writes{kEveryKind}),
      command<&get_pending_operations>("get_pending_operations", Reads{}, Writes{}),
      command<&retry_pending_operations>("retry_pending_operations", Reads{}, Writes{kEveryKind}),
      command<&discard_pending_operation>("discard_pending_operation", {"operationId"}, Reads{},
                                          Writes{kEveryKind}),
      command<kRevealFolder>("open_workspace_in_finder", {"path"}, Reads{}, Writes{}),
      command<&get_workspace_diagnostics>("get_workspace_diagnostics", Reads{kEveryKind}, Writes{}),
  };
}

}  // namespace quillory
