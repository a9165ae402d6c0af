#pragma once

// Reading an entity file that a scan found in a listing of its entity folder.

#include <string_view>

#include "base/result.h"
#include "model/document.h"
#include "storage/file_system.h"

namespace quillory {

// The record in the file at `relative_path` (its folder name + "/" + its listed name)
// below the canonical `root`, an entry whose own attributes say it is a regular file.
// Answers what read_entity_file answers for that file, without its version. The file is
// opened below the root without following a link in any component, so a file or folder
// swapped for a link since the listing fails to open instead of leading elsewhere; a file
// beyond kMaxRecordFileBytes is "文件过大：…" (corrupt_data) and is not read.
Result<EntityDocument> read_listed_entity(FileSystem& fs, std::string_view root,
                                          std::string_view relative_path);

}  // namespace quillory
