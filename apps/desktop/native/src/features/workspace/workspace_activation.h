#pragma once

// Making an existing workspace folder the open one: connect it, count its records,
// remember it as the selected workspace and forward its outside changes to the page.
// Used by the command `open_workspace`, by the restore at start and by
// `initialize_workspace` for a folder that already holds a workspace.

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "features/workspace/workspace_status.h"
#include "shapes/mutation_result.h"

namespace quillory {

class AppState;
struct ConnectedWorkspace;

// The body of `open_workspace`. The status names `path` exactly as given. When the
// selection cannot be saved the workspace stays open, with its changes forwarded, and the
// save's failure is the answer.
Result<MutationResult<WorkspaceStatus>> activate_workspace(std::string path, AppState& state);
// The same, for a caller that already holds the state's activation lock.
Result<MutationResult<WorkspaceStatus>> activate_workspace_locked(std::string path, AppState& state);

// Re-opens the remembered workspace at start, if there is one; a failure becomes the last
// error that the status reports, and is the answer.
std::optional<CommandError> restore_selected_workspace(AppState& state);

// The status of a workspace just connected at `path`, inside a committed result.
MutationResult<WorkspaceStatus> connected_status(const AppState& state, std::string path,
                                                 std::string workspace_id, EntityCounts counts);

inline constexpr std::string_view kUnreadableQueueWarningCode = "queued_write_unreadable";
inline constexpr std::string_view kUnreadableQueueMessage =
    "有待提交操作无法读取，已保留在本机；同一记录的后续写入会排在其后。";

// Adds to the answer of a connect the warning that queued rows of the workspace cannot be
// read (`get_pending_operations` lists each with its error), when the connect found any.
void warn_of_unreadable_queue(const ConnectedWorkspace& connected,
                              MutationResult<WorkspaceStatus>& answer);

}  // namespace quillory
