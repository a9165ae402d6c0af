#pragma once

// UTF-8 sequence checks shared by the reader (which refuses bad text) and the writer
// (which replaces it).

#include <cstddef>
#include <cstdint>

#include "json/swar.h"

namespace quillory::json::utf8 {

// Looks at the sequence that starts with the non-ASCII byte at p. Answers its length when it
// is one well-formed character, else 0 and, in *bad_length, the length of its longest
// well-formed prefix (at least 1): the bytes one replacement character stands for.
inline size_t sequence_length(const unsigned char* p, const unsigned char* end,
                              size_t* bad_length = nullptr) {
  const unsigned char lead = p[0];
  size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    if (bad_length != nullptr) *bad_length = 1;
    return 0;
  }
  size_t got = 1;
  for (; got <= need; ++got) {
    if (p + got >= end) break;
    const unsigned char c = p[got];
    const bool fits = got == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
    if (!fits) break;
  }
  if (got == need + 1) return got;
  if (bad_length != nullptr) *bad_length = got;
  return 0;
}

// True when [p, end) is well-formed UTF-8.
inline bool valid(const unsigned char* p, const unsigned char* end) {
  while (p < end) {
    if (end - p >= 8 && swar::ascii8(p)) {
      p += 8;
    } else if (*p < 0x80) {
      ++p;
    } else {
      const size_t length = sequence_length(p, end);
      if (length == 0) return false;
      p += length;
    }
  }
  return true;
}

// Appends the UTF-8 form of a scalar value (not a surrogate) to out.
template <typename String>
inline void append_code_point(uint32_t cp, String& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace quillory::json::utf8
