#pragma once

// Several-bytes-at-a-time tests for the string scans of the reader and the writer.

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillory::json::swar {

inline constexpr bool kEnabled = std::endian::native == std::endian::little;
inline constexpr uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr uint64_t kHighs = 0x8080808080808080ULL;

// High bit set in the lowest byte of x that is zero (bytes above it may be flagged falsely,
// which is harmless: only the lowest flag is used).
inline uint64_t zero_bytes(uint64_t x) { return (x - kOnes) & ~x & kHighs; }

// Bytes a string scan must stop at: quote, backslash and control characters, and with
// `with_high` every non-ASCII byte too.
inline uint64_t string_stops(uint64_t v, bool with_high) {
  return zero_bytes(v ^ (kOnes * '"')) | zero_bytes(v ^ (kOnes * '\\')) |
         ((v - kOnes * 0x20) & ~v & kHighs) | (with_high ? v & kHighs : 0);
}

#if defined(__SSE2__)
// string_stops() for the sixteen bytes at p, one bit per byte. As signed bytes, control
// characters and non-ASCII bytes are exactly those below 0x20.
inline unsigned string_stops16(const void* p, bool with_high) {
  const __m128i v = _mm_loadu_si128(static_cast<const __m128i*>(p));
  const __m128i special = with_high ? _mm_cmplt_epi8(v, _mm_set1_epi8(0x20))
                                    : _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
  const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                                 _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
                                    special);
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// Advances p over bytes that need no attention, sixteen or eight at a time, stopping at the
// first byte string_stops() flags or when fewer than eight bytes remain.
template <typename Byte>
inline const Byte* skip_plain(const Byte* p, const Byte* end, bool with_high) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    const unsigned stops = string_stops16(p, with_high);
    if (stops != 0) return p + std::countr_zero(stops);
    p += 16;
  }
#endif
  if constexpr (kEnabled) {
    while (end - p >= 8) {
      uint64_t v;
      std::memcpy(&v, p, 8);
      const uint64_t stops = string_stops(v, with_high);
      if (stops != 0) return p + (std::countr_zero(stops) >> 3);
      p += 8;
    }
  }
  return p;
}

// True when none of the eight bytes at p is above 0x7F.
inline bool ascii8(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return (v & kHighs) == 0;
}

}  // namespace quillory::json::swar
