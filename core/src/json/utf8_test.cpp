#include "json/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>

namespace quillory::json::utf8 {
namespace {

// The quick length must agree with sequence_length() for every lead and second byte, third
// bytes on both sides of the continuation range, and near the end of the text.
TEST(Utf8, WellFormedLengthAgreesWithSequenceLength) {
  std::array<unsigned char, 4> bytes{};
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int second = 0; second <= 0xFF; ++second) {
      for (int third : {0x00, 0x22, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF}) {
        bytes = {static_cast<unsigned char>(lead), static_cast<unsigned char>(second),
                 static_cast<unsigned char>(third), 0x80};
        for (size_t available : {size_t{2}, size_t{3}, size_t{4}}) {
          const unsigned char* end = bytes.data() + available;
          ASSERT_EQ(well_formed_length(bytes.data(), end), sequence_length(bytes.data(), end))
              << std::hex << lead << " " << second << " " << third << " of " << available;
        }
      }
    }
  }
}

#if defined(__SSE2__)
// Whether the fifteen bytes are five characters by the byte-wise check.
bool five_characters_bytewise(const unsigned char* p) {
  for (int i = 0; i < 5; ++i) {
    if (well_formed_length(p + 3 * i, p + 16) != 3) return false;
  }
  return true;
}

TEST(Utf8, FiveThreeByteCharactersNeverAcceptsWhatTheByteCheckRefuses) {
  // CJK text, then each byte changed to values around the edges of the ranges.
  const std::string text = "中文字符测";
  ASSERT_EQ(text.size(), 15u);
  std::array<unsigned char, 16> bytes{};
  std::copy(text.begin(), text.end(), bytes.begin());
  bytes[15] = '"';
  EXPECT_TRUE(five_three_byte_characters(bytes.data()));
  const unsigned char probes[] = {0x00, 0x22, 0x5C, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0,
                                  0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xFF};
  for (size_t at = 0; at < 16; ++at) {
    for (unsigned char probe : probes) {
      std::array<unsigned char, 16> changed = bytes;
      changed[at] = probe;
      if (five_three_byte_characters(changed.data())) {
        EXPECT_TRUE(five_characters_bytewise(changed.data())) << at << " " << int{probe};
      } else if (at < 15) {
        // Refusing is always safe; what it refuses must be one of the narrowed leads or
        // not five three-byte characters at all.
        const bool narrowed = probe == 0xE0 || probe == 0xED;
        EXPECT_TRUE(narrowed || !five_characters_bytewise(changed.data())) << at << " " << int{probe};
      }
    }
  }
  // Random bytes biased towards three-byte forms.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, 5);
  const unsigned char palette[] = {0xE0, 0xE4, 0xED, 0xEF, 0x80, 0xA0, 0xBF};
  for (int round = 0; round < 200000; ++round) {
    std::array<unsigned char, 16> sample{};
    for (size_t i = 0; i < 16; ++i) {
      sample[i] = i % 3 == 0 ? palette[pick(random) % 4] : palette[4 + pick(random) % 3];
      if (pick(random) == 0) sample[i] = static_cast<unsigned char>(random());
    }
    if (five_three_byte_characters(sample.data())) {
      ASSERT_TRUE(five_characters_bytewise(sample.data()));
    }
  }
}
#endif

}  // namespace
}  // namespace quillory::json::utf8
