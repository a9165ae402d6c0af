#pragma once

// The two file operations of the shell's own files (the selection file, a new workspace's
// folders and manifest), with the system's error kept for the caller's wording. Folders
// are made by make_folder_all (storage/folder_creation.h).

#include <string>
#include <string_view>

#include "storage/file_system.h"

namespace quillory {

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
