#include "records/numeric_id.h"

#include <gtest/gtest.h>

#include <string>

namespace quillory {
namespace {

Uuid id(const char* text) { return Uuid::parse_canonical(text).value(); }

TEST(NumericIdTest, WorkedValues) {
  EXPECT_EQ(numeric_id(id("12345678-9abc-4def-8000-000000000000")), 5724575526309359);
  EXPECT_EQ(numeric_id(id("ab000000-0000-4000-8000-000000000001")), 16384);
  EXPECT_EQ(numeric_id(id("00000000-0000-0000-0000-000000000000")), 1);
  EXPECT_EQ(numeric_id(id("ffffffff-ffff-4fff-bfff-ffffffffffff")), 9007199254695935);
}

TEST(NumericIdTest, BytesOutsideOneToSevenDoNotCount) {
  const int64_t base = numeric_id(id("12345678-9abc-4def-8000-000000000000"));
  // First two digits, the top three bits of the third digit, everything after digit 16.
  EXPECT_EQ(numeric_id(id("ff345678-9abc-4def-8000-000000000000")), base);
  EXPECT_EQ(numeric_id(id("12f45678-9abc-4def-8000-000000000000")), base);  // 0x34 vs 0xf4
  EXPECT_EQ(numeric_id(id("12345678-9abc-4def-ffff-ffffffffffff")), base);
  EXPECT_NE(numeric_id(id("12355678-9abc-4def-8000-000000000000")), base);
}

TEST(NumericIdTest, RangeIsOneToTwoPowFiftyThreeMinusOne) {
  // Digits 3 to 16 zero after masking: the same id as the nil UUID.
  EXPECT_EQ(numeric_id(id("ffe00000-0000-0000-ffff-ffffffffffff")), 1);
  EXPECT_EQ(numeric_id(id("001fffff-ffff-ffff-0000-000000000000")), kMaxNumericId);
  EXPECT_EQ(numeric_id(id("00000000-0000-0001-0000-000000000000")), 1);
  EXPECT_EQ(numeric_id(id("00000000-0000-0002-0000-000000000000")), 2);
}

TEST(NumericIdTest, StoredReferences) {
  EXPECT_EQ(reference_numeric_id("12345678-9abc-4def-8000-000000000000"), 5724575526309359);
  EXPECT_EQ(reference_numeric_id("not a uuid"), std::nullopt);
  EXPECT_EQ(reference_numeric_id(""), std::nullopt);
}

}  // namespace
}  // namespace quillory
