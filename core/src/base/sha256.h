#pragma once

#include <string>
#include <string_view>

namespace quillory {

// The 64 lowercase hexadecimal digits of the SHA-256 digest of the bytes.
std::string sha256_hex(std::string_view bytes);

}  // namespace quillory
