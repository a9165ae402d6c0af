#pragma once

// Reading an entity file that a scan found in a listing of its canonical folder.

#include <string_view>

#include "base/result.h"
#include "model/document.h"
#include "storage/file_system.h"

namespace quillory {

// The record in the file at `path`, an entry of the canonical entity folder listing that
// the scan checked (inside the root, no link) whose own attributes say it is a regular
// file; `relative_path` is its folder name + "/" + its name. Answers what read_entity_file
// answers for that file, without its version. Resolving the path again would cost a dozen
// system calls per file, which dominate a scan of many small files: the folder is
// canonical, and the final component is opened without following a link, so a file
// swapped for a link since the listing fails to open instead of leading elsewhere.
Result<EntityDocument> read_listed_entity(FileSystem& fs, std::string_view path,
                                          std::string_view relative_path);

}  // namespace quillory
