/*
 * Wraps libsodium's one-time initialisation and its standard padded Base64 codec. sodium_ready
 * runs sodium_init once under std::call_once and caches whether it succeeded, and both codec
 * functions call it first. Decoding returns a ByteString, or one fixed message for any malformed
 * input.
 */
#include "updater/sodium_base64.h"

#include <sodium.h>

#include <mutex>

namespace quillory {

bool sodium_ready() {
  static std::once_flag once;
  static bool ready = false;
  // sodium_init returns 0, or 1 when already initialised, and -1 on failure, so >= 0 counts both
  // successes.
  std::call_once(once, [] { ready = sodium_init() >= 0; });
  return ready;
}

Result<ByteString, std::string> decode_base64(std::string_view text) {
  if (!sodium_ready()) return std::string("无法初始化签名库");
  // Room for every full 4-character group plus 3 more bytes, e.g. 100 characters allow 78 bytes;
  // the actual length comes back in length.
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  size_t length = 0;
  const char* end = nullptr;
  const int status = sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(),
                                       text.data(), text.size(), nullptr, &length, &end,
                                       sodium_base64_VARIANT_ORIGINAL);
  // The end-pointer check also refuses text with characters left after what the decoder consumed.
  if (status != 0 || end != text.data() + text.size()) {
    return std::string("不是有效的 Base64 文本");
  }
  bytes.resize(length);
  return ByteString{std::move(bytes)};
}

std::string encode_base64(std::string_view bytes) {
  sodium_ready();
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

}  // namespace quillory
