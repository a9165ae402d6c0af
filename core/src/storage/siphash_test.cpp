#include "storage/siphash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quillory {
namespace {

// Bytes 0, 1, 2, ... n-1: the message form of the published SipHash vectors.
std::string counting_bytes(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out.push_back(static_cast<char>(i));
  return out;
}

constexpr uint64_t kKey0 = 0x0706050403020100ULL;  // key bytes 00..07
constexpr uint64_t kKey1 = 0x0f0e0d0c0b0a0908ULL;  // key bytes 08..0f

struct Vector {
  size_t length;
  uint64_t with_counting_key;
  uint64_t with_zero_key;
};

// The 1-3 variant (one compression, three finalisation rounds). Checked against an
// independent implementation that reproduces the 2-4 reference vectors, and for the zero
// key against the interpreter hash of CPython 3.11 built with siphash13.
constexpr Vector kVectors[] = {
    {0, 0xabac0158050fc4dcULL, 0xd1fba762150c532cULL},
    {1, 0xc9f49bf37d57ca93ULL, 0x68a914128e01e473ULL},
    {7, 0xd3927d989bb11140ULL, 0x2f098ab0c751325aULL},
    {8, 0x369095118d299a8eULL, 0xead411e67ebe2eeaULL},
    {15, 0xd320d86d2a519956ULL, 0xf30eb725bb91c9eaULL},
    {16, 0xcc4fdd1a7d908b66ULL, 0x8972188433a5c5b7ULL},
    {63, 0x9d199062b7bbb3a8ULL, 0x385d3e39e5f37359ULL},
};

TEST(SipHash13, MatchesKnownValues) {
  for (const Vector& v : kVectors) {
    const std::string message = counting_bytes(v.length);
    EXPECT_EQ(siphash13(message, kKey0, kKey1), v.with_counting_key) << "length " << v.length;
    EXPECT_EQ(siphash13(message), v.with_zero_key) << "length " << v.length;
  }
}

TEST(SipHash13, StreamingInAnyPiecesEqualsOneShot) {
  const std::string message = counting_bytes(63);
  const uint64_t expected = siphash13(message, kKey0, kKey1);
  for (size_t piece = 1; piece <= 17; ++piece) {
    SipHasher13 hasher(kKey0, kKey1);
    for (size_t at = 0; at < message.size(); at += piece) {
      hasher.write(std::string_view(message).substr(at, piece));
    }
    EXPECT_EQ(hasher.finish(), expected) << "pieces of " << piece;
  }
}

TEST(SipHash13, WritesIntegersLittleEndian) {
  SipHasher13 hasher;
  hasher.write_u64_le(0x0706050403020100ULL);
  EXPECT_EQ(hasher.finish(), siphash13(counting_bytes(8)));
}

TEST(SipHash13, FinishLeavesTheHasherUsable) {
  SipHasher13 hasher;
  hasher.write(counting_bytes(5));
  EXPECT_EQ(hasher.finish(), hasher.finish());
  hasher.write(std::string_view(counting_bytes(16)).substr(5));
  EXPECT_EQ(hasher.finish(), siphash13(counting_bytes(16)));
}

}  // namespace
}  // namespace quillory
