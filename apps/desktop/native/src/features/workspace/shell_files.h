#pragma once

// The two file operations of the shell's own files (the selection file, a new workspace's
// folders and manifest), with the system's error kept for the caller's wording.

#include <string>
#include <string_view>

#include "storage/file_system.h"

namespace quillory {

// Creates the folder and every missing ancestor, flushing the folder each one is made in,
// and the folder the deepest one found in place is in (an earlier call may have made it and
// failed to flush); an existing folder is no error, an existing file of one of the names is
// (EEXIST). Links on the way are followed: for the application's own folders and the place
// the person chose, never below a workspace root.
FsStatus make_folder_all(FileSystem& fs, const std::string& path);

enum class WholeFileMode : uint8_t {
  Replace,     // an existing file of the name is replaced
  CreateOnly,  // nothing is written when the name exists: the answer is false
};

// Writes `bytes` to a temporary file beside `target`, flushes it to the device and renames
// it over `target`, so that a reader or a crash sees the old content or the new, never a
// cut one. True when written.
Result<bool, OsError> write_whole_file(FileSystem& fs, const std::string& target,
                                       std::string_view bytes, WholeFileMode mode);

}  // namespace quillory
