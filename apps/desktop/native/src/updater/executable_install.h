#pragma once

// Putting a new executable in place of the running one: the bytes are written to a new
// file beside it (same folder, so the rename cannot cross file systems), made executable
// like the old one, flushed to disk, and then renamed over it in one step. The running
// process keeps its old image; the next start runs the new one. On any failure the new
// file is removed and the old executable is left as it was.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quillory {

Result<void, std::string> replace_executable(const std::filesystem::path& target,
                                             std::string_view bytes);

}  // namespace quillory
