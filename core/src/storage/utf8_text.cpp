#include "storage/utf8_text.h"

#include "json/utf8.h"

namespace quillory {

namespace {

// Length of the well-formed character at `pos`, or 0 with `bad` set to the bytes that one
// replacement character stands for.
size_t char_length(std::string_view s, size_t pos, size_t& bad) {
  const auto* begin = reinterpret_cast<const unsigned char*>(s.data());
  if (begin[pos] < 0x80) return 1;
  return json::utf8::sequence_length(begin + pos, begin + s.size(), &bad);
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t bad = 0;
    size_t n = char_length(bytes, pos, bad);
    if (n == 0) return false;
    pos += n;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t bad = 1;
    size_t n = char_length(bytes, pos, bad);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      pos += bad;
    } else {
      out.append(bytes.substr(pos, n));
      pos += n;
    }
  }
  return out;
}

}  // namespace quillory
