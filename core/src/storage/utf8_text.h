#pragma once

// File names on Linux are bytes; names shown to the user or compared as text must be
// valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).

#include <string>
#include <string_view>

namespace quillory {

bool is_valid_utf8(std::string_view bytes);
// The bytes as text, each maximal invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace quillory
