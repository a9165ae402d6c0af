#pragma once

// What the page is told about the workspace connection: whether a workspace is chosen and
// open, which one, how many records of each kind its folders hold, and the last failure.

#include <string>

#include "base/result.h"
#include "features/workspace/workspace_status.h"
#include "state/app_state.h"

namespace quillory {

// A copy of the connected workspace's canonical root; "Workspace 未连接。" when none is.
Result<std::string> connected_workspace_root(WorkspaceService& service);

// The body of `get_workspace_status` and `rescan_workspace`. Never fails: what cannot be
// read is left out of the answer. The manifest's id is read again at every call.
Result<WorkspaceStatus> get_workspace_status(AppState& state);

}  // namespace quillory
