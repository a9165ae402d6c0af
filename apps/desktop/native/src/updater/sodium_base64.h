#pragma once

// Standard Base64 (with padding), as minisign and the update settings write it. Decoding is
// strict: nothing but the encoded bytes may appear, and the padding must be right.

#include <string>
#include <string_view>

#include "base/result.h"
#include "updater/byte_string.h"

namespace quillory {

// Also makes sure libsodium is initialised; safe from any thread.
bool sodium_ready();

Result<ByteString, std::string> decode_base64(std::string_view text);
std::string encode_base64(std::string_view bytes);

}  // namespace quillory
