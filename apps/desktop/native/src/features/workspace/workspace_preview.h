#pragma once

// A look into a folder before it is opened: what its manifest says and how many records
// it holds. Nothing is connected or checked beyond reading the manifest as JSON.

#include <string>

#include "base/result.h"
#include "features/workspace/workspace_status.h"
#include "storage/file_system.h"

namespace quillory {

// The body of `preview_workspace`.
Result<WorkspacePreview> preview_workspace(std::string path);
Result<WorkspacePreview> preview_workspace(FileSystem& fs, std::string path);

}  // namespace quillory
