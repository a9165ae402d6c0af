#pragma once

#include <string>
#include <string_view>

namespace quillory {

// How a stored file's version is known: the SHA-256 of its bytes exactly as stored, as 64
// lowercase hexadecimal digits.
std::string content_hash(std::string_view bytes);

}  // namespace quillory
