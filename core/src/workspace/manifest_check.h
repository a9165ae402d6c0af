#pragma once

// The gate of every connection: a folder is a workspace only when its root holds a readable
// Format 1 manifest. Nothing is created or changed here.

#include <string>
#include <string_view>

#include "base/result.h"
#include "model/manifest.h"
#include "storage/file_system.h"

namespace quillory {

// The canonical root of the workspace at `root_path` (links in the path itself followed),
// which every later read and write uses, or why the folder cannot be used as a workspace.
// The manifest is read like any workspace file: never through a link ("工作区清单越过工作区
// 边界。") and never beyond kMaxRecordFileBytes ("无法读取工作区清单：" + the system's text).
Result<std::string> open_workspace_manifest(FileSystem& fs, std::string_view root_path);
Result<std::string> open_workspace_manifest(std::string_view root_path);

// What open_workspace_manifest checks, with the manifest it read.
struct CheckedManifest {
  std::string root;  // canonical
  WorkspaceManifest manifest;
};
Result<CheckedManifest> check_workspace_manifest(FileSystem& fs, std::string_view root_path);

}  // namespace quillory
