#pragma once

// The program file of this process, read once at start. After an install has renamed a
// new file over it, the kernel names the running image "<path> (deleted)", so whatever
// needs the path later (the next install, the restart) must take it from here.

#include <filesystem>
#include <string>

#include "base/result.h"

namespace quillory {

Result<std::filesystem::path, std::string> running_executable();

}  // namespace quillory
