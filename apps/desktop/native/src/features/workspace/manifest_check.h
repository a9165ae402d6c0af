#pragma once

// The shell's check of a folder before it uses it as a workspace: the same gate, with the
// same messages and codes, that every connection of the store passes, so a folder the shell
// accepts is one the store accepts.

#include <string>
#include <string_view>

#include "base/result.h"
#include "storage/file_system.h"

namespace quillory {

// The canonical root of the workspace at `root` (links resolved), or why the folder holds
// no usable Format 1 manifest. Reads only.
Result<std::string> load_workspace_manifest(FileSystem& fs, std::string_view root);

}  // namespace quillory
