#pragma once

// UTF-8 sequence checks shared by the reader (which refuses bad text) and the writer
// (which replaces it).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json/swar.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// sequence_length() without the fault detail, quicker for the three-byte characters that
// make up most non-ASCII text (CJK among them).
inline size_t well_formed_length(const unsigned char* p, const unsigned char* end) {
  const unsigned lead = p[0];
  if ((lead & 0xF0) == 0xE0 && end - p >= 3) {
    const unsigned b1 = p[1];
    const unsigned b2 = p[2];
    if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
      // The code point without its last six bits: at least 0x20 (not overlong) and outside
      // 0x360..0x37F (not a surrogate).
      const unsigned top = ((lead & 0x0F) << 6) | (b1 & 0x3F);
      if (top >= 0x20 && top - 0x360 >= 0x20) return 3;
    }
    return 0;
  }
  return sequence_length(p, end);
}

#if defined(__SSE2__)
// True when the fifteen bytes at p (sixteen may be read) are five well-formed three-byte
// characters: a run of CJK text checked at once. False says nothing about the bytes.
inline bool five_three_byte_characters(const unsigned char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto bits = [](__m128i flags) { return static_cast<unsigned>(_mm_movemask_epi8(flags)) & 0x7FFF; };
  const unsigned leads =
      bits(_mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xF0))),
                          _mm_set1_epi8(static_cast<char>(0xE0))));
  const unsigned continuations =
      bits(_mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xC0))),
                          _mm_set1_epi8(static_cast<char>(0x80))));
  // E0 and ED narrow the second byte's range (overlongs, surrogates): left to the
  // byte-wise check.
  const unsigned narrowed = bits(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE0))),
                                              _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xED)))));
  constexpr unsigned kLeads = 0b001001001001001;  // bytes 0, 3, 6, 9, 12
  return leads == kLeads && continuations == (~kLeads & 0x7FFF) && (narrowed & kLeads) == 0;
}
#endif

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

// Decodes the character at p (p < end): answers its length and sets cp, or answers 0 when
// the bytes there are not one well-formed character (cp is then not meaningful).
inline size_t decode(const unsigned char* p, const unsigned char* end, char32_t& cp) {
  if (*p < 0x80) {
    cp = *p;
    return 1;
  }
  const size_t length = sequence_length(p, end);
  if (length == 0) return 0;
  cp = *p & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (p[k] & 0x3F);
  return length;
}

// The same for the character at text[i].
inline size_t decode(std::string_view text, size_t i, char32_t& cp) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  return decode(begin + i, begin + text.size(), cp);
}

// The leading `count` scalar values of UTF-8 text; continuation bytes never start one.
inline std::string_view leading(std::string_view text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (seen == count) return text.substr(0, i);
      ++seen;
    }
  }
  return text;
}

// True when the text is well-formed UTF-8.
inline bool valid(std::string_view text) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  return valid(begin, begin + text.size());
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
