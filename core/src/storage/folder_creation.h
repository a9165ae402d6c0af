#pragma once

// Making a folder and its missing ancestors by path, for the application's own folders and
// the place the person chose for a new workspace; never below a workspace root, where
// folders are made through open folders (workspace_paths.h).

#include <cstdint>
#include <string>

#include "storage/file_system.h"

namespace quillory {

// Creates the folder and every missing ancestor, flushing the folder each one is made in,
// and the folder the deepest one found in place is in (an earlier call may have made it and
// failed to flush); an existing folder is no error, an existing file of the folder's own
// name is (EEXIST), and one of an ancestor's name too (ENOTDIR, as for making the whole
// path at once). Links on the way are followed: for the application's own folders and the place
// the person chose, never below a workspace root. The folders it makes get `mode` (less the
// umask); those found in place keep theirs.
FsStatus make_folder_all(FileSystem& fs, const std::string& path, uint32_t mode = 0777);

}  // namespace quillory
