#pragma once

// Whole-file replacement through a temporary file and a rename, so that no reader of the
// workspace folder ever sees a half-written file. Entity files, tombstones and attachments
// are all written this way. The temporary name is "." + the target's name + ".tmp-" + a
// fresh UUID, which is_temp_file_name recognises.

#include <string_view>

#include "base/result.h"
#include "storage/content_hash.h"
#include "storage/file_system.h"
#include "storage/mutation_outcome.h"

namespace quillory {

// Creates or replaces `target` with exactly `bytes`. After a failure the target is untouched
// and the temporary file is gone (unless deleting it failed as well).
Status write_file_atomically(FileSystem& fs, std::string_view target, std::string_view bytes);
Status write_file_atomically(std::string_view target, std::string_view bytes);

enum class CreateOutcome : uint8_t { Created, AlreadyExists };

// Like write_file_atomically, but the final rename refuses to replace anything: when a file
// of the target's name appeared meanwhile, nothing is written and AlreadyExists is answered.
// This keeps a create that expects no file from overwriting one made by another program.
Result<CreateOutcome> create_file_atomically(FileSystem& fs, std::string_view target,
                                             std::string_view bytes);
Result<CreateOutcome> create_file_atomically(std::string_view target, std::string_view bytes);

// The temporary name for `target` with the given UUID text, in the target's folder.
// Empty when the target has no parent folder.
std::string atomic_temp_path(std::string_view target, std::string_view uuid_text);

}  // namespace quillory
