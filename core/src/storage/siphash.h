#pragma once

// SipHash-1-3: one compression round per 8-byte word, three finalisation rounds. The
// watcher uses it with both keys 0 as a fast fingerprint of file attributes; it is not a
// MAC here.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillory {

// Streaming form: feed bytes in any number of pieces, then take the hash once.
class SipHasher13 {
 public:
  explicit SipHasher13(uint64_t k0 = 0, uint64_t k1 = 0);

  void write(std::string_view bytes);
  void write_u64_le(uint64_t value);
  // The hash of everything written so far; the hasher itself is left unchanged.
  uint64_t finish() const;

 private:
  void compress(uint64_t word);

  uint64_t v0_, v1_, v2_, v3_;
  uint64_t tail_ = 0;      // pending bytes, little-endian, low bytes first
  size_t tail_len_ = 0;    // 0..7
  uint64_t total_len_ = 0; // only its low byte enters the hash
};

uint64_t siphash13(std::string_view bytes, uint64_t k0 = 0, uint64_t k1 = 0);

}  // namespace quillory
