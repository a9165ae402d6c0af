#pragma once

// What the page is told about the workspace connection: whether a workspace is chosen and
// open, which one, how many records of each kind its folders hold, and the last failure.

#include <string>

#include "base/result.h"
#include "features/workspace/workspace_status.h"

namespace quillory {

class AppState;
class WorkspaceService;

// A copy of the connected workspace's canonical root; "Workspace 未连接。" when none is.
Result<std::string> connected_workspace_root(WorkspaceService& service);

// The body of `get_workspace_status` and `rescan_workspace`. Never fails: what cannot be
// read is left out of the answer. The connected root and manifest are looked at again at
// every call (see WorkspaceService::check_workspace_availability): a connected workspace
// whose folder or manifest is gone or no longer valid is `available` false with the
// manifest check's own text in `last_error`, and is available again once it is back.
Result<WorkspaceStatus> get_workspace_status(AppState& state);

}  // namespace quillory
