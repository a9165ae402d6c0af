#pragma once

// The gate of every connection: a folder is a workspace only when its root holds a readable
// Format 1 manifest. Nothing is created or changed here.

#include <string>
#include <string_view>

#include "base/result.h"
#include "storage/file_system.h"

namespace quillory {

// The canonical root of the workspace at `root_path` (links followed), which every later
// read and write uses, or why the folder cannot be used as a workspace.
Result<std::string> open_workspace_manifest(FileSystem& fs, std::string_view root_path);
Result<std::string> open_workspace_manifest(std::string_view root_path);

}  // namespace quillory
