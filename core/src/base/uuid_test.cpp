/*
 * Exercises the Uuid parser, its canonical reading, random version 4 generation and the nil value.
 * The tests pin exact error texts, so a change to any parser message has to be matched here.
 * Canonical text is checked both as the output of to_string() and as the only input
 * parse_canonical() accepts.
 */
#include "base/uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quillory {
namespace {

// Reference canonical text. The other cases below are this same value written in a different form.
constexpr std::string_view kLower = "0f8fad5b-d9cb-469f-a165-70867728950e";

TEST(UuidTest, ParsesEveryStandardFormToTheSameBytes) {
  // bytes[0] is 0x0f, from the first two digits, and bytes[15] is 0x0e, from the last two. This
  // pins the byte order to the order the digits are written in.
  const auto expected = Uuid::parse(kLower);
  ASSERT_TRUE(expected.ok()) << expected.error();
  EXPECT_EQ(expected->bytes[0], 0x0f);
  EXPECT_EQ(expected->bytes[15], 0x0e);
  EXPECT_EQ(expected->to_string(), kLower);

  // Upper, bare, braced, URN and mixed-case spellings must all yield the reference bytes.
  for (std::string_view text : {
           "0F8FAD5B-D9CB-469F-A165-70867728950E",
           "0f8fad5bd9cb469fa16570867728950e",
           "{0f8fad5b-d9cb-469f-a165-70867728950e}",
           "urn:uuid:0f8fad5b-d9cb-469f-a165-70867728950e",
           "0F8fad5B-d9cb-469f-A165-70867728950e",
       }) {
    const auto parsed = Uuid::parse(text);
    ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error();
    EXPECT_EQ(*parsed, *expected) << text;
  }
}

// Each rejected text parses under the general parser, so the error is the canonical message and
// not a parser reason. The last case differs from kLower only in its final digit's case, which
// shows the comparison is byte for byte.
TEST(UuidTest, CanonicalReadingAcceptsOnlyLowercaseHyphenated) {
  const auto ok = Uuid::parse_canonical(kLower);
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ(ok->to_string(), kLower);

  for (std::string_view text : {
           "0F8FAD5B-D9CB-469F-A165-70867728950E",
           "{0F8FAD5B-D9CB-469F-A165-70867728950E}",
           "urn:uuid:0F8FAD5B-D9CB-469F-A165-70867728950E",
           "0F8FAD5BD9CB469FA16570867728950E",
           "0f8fad5bd9cb469fa16570867728950e",
           "{0f8fad5b-d9cb-469f-a165-70867728950e}",
           "0f8fad5b-d9cb-469f-a165-70867728950E",
       }) {
    const auto parsed = Uuid::parse_canonical(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_EQ(parsed.error(), kCanonicalUuidMessage) << text;
  }
}

// Text that fails to parse keeps the parser's own reason. The canonical message appears only for
// text that parses but is not in canonical form.
TEST(UuidTest, UnparseableTextKeepsTheParserReasonUnderCanonicalReading) {
  const auto empty = Uuid::parse_canonical("");
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error(), "invalid length: found 0");

  const auto bad = Uuid::parse_canonical("0f8fad5b-d9cb-469f-a165-70867728950g");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "invalid character: found `g` at 35");
}

// One input paired with the exact error text it must produce.
struct ErrorCase {
  std::string text;
  const char* message;
};

TEST(UuidTest, ReportsTheFirstFaultFound) {
  // Lengths of 31 and 33 bare digits fail on length even though every character is a hex digit.
  // Group indexes count from 0, so group 4 is the last, 12-digit group. A multi-byte character is
  // shown whole at the position of its first byte. The prefix is case sensitive, and leading
  // spaces are not trimmed.
  const ErrorCase cases[] = {
      {"", "invalid length: found 0"},
      {std::string(46, '0'), "invalid length: found 46"},
      {"67e5504410b1426f9247bb680e5fe0c", "invalid length: found 31"},
      {"67e5504410b1426f9247bb680e5fe0c88", "invalid length: found 33"},
      {"231231212212423424324323477343246663", "invalid length: found 36"},
      // Character positions count bytes of the whole text from 0.
      {"!", "invalid character: found `!` at 0"},
      {"F9168C5E-CEB2-4faa-BGBF-329BF39FA1E4", "invalid character: found `G` at 20"},
      {"67e5504410b1426%9247bb680e5fe0c8", "invalid character: found `%` at 15"},
      {"{F9168C5E-CEB2-4faa9B6BFF329BF39FA1E41", "invalid character: found `{` at 0"},
      {"{67e55044-10b1-426f-9247-bb680e5fe0cx}", "invalid character: found `x` at 36"},
      {"urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0cx", "invalid character: found `x` at 44"},
      {"URN:UUID:67e55044-10b1-426f-9247-bb680e5fe0c8", "invalid character: found `U` at 0"},
      {"0f8fad5b-d9cb-469f-a165-70867728950\xC3\xA9", "invalid character: found `\xC3\xA9` at 35"},
      {" 0f8fad5b-d9cb-469f-a165-70867728950e", "invalid character: found ` ` at 0"},
      {"F9168C5E-CEB2F4faaFB6BFF329BF39FA1E4", "invalid group count: expected 5, found 2"},
      {"F9168C5E-CEB2-4faa", "invalid group count: expected 5, found 3"},
      {"67e550-4105b1426f9247bb680e5fe0c", "invalid group count: expected 5, found 2"},
      {"{00000000000000000000000000000000}", "invalid group count: expected 5, found 1"},
      {"0-0-0-0-0-0", "invalid group count: expected 5, found 6"},
      {"F9168C5E-CEB-24fa-eB6BFF32-BF39FA1E4", "invalid group length in group 1: expected 4, found 3"},
      {"F9168C5E-CEB2-4faa-BBF-329BF39FA1E4", "invalid group length in group 3: expected 4, found 3"},
      {"01020304-1112-2122-3132-41424344", "invalid group length in group 4: expected 12, found 8"},
      {"F9168C5E-CEB2-4faa-B6BF-329BF39FA1E45", "invalid group length in group 4: expected 12, found 13"},
      {"{F9168C5E-CEB2-4faa-B6BF-329BF39FA1E45}", "invalid group length in group 4: expected 12, found 13"},
      {"0f8fad5b9-cb-469f-a165-70867728950e", "invalid group length in group 0: expected 8, found 9"},
      {"0f8fad5b-d9cb-469f-a165-7086772\xFF", "non-UTF8 input"},
  };
  for (const auto& c : cases) {
    const auto parsed = Uuid::parse(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.error(), c.message) << c.text;
  }
}

TEST(UuidTest, RandomV4CarriesVersionAndVariantAndDiffers) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const Uuid id = Uuid::random_v4();
    // The high nibble of byte 6 is the version (4). The top two bits of byte 8 are the variant
    // bits 10, which is 2 after the shift.
    EXPECT_EQ(id.bytes[6] >> 4, 4);
    EXPECT_EQ(id.bytes[8] >> 6, 2);
    const std::string text = id.to_string();
    // Position 14 is the first digit of the third group (digits 0–7, hyphen at 8, digits 9–12,
    // hyphen at 13), so it shows the version digit.
    EXPECT_EQ(text[14], '4');
    // to_string() output must round-trip through the strict reader to the same bytes.
    const auto back = Uuid::parse_canonical(text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, id);
    seen.insert(text);
  }
  // With 122 random bits per value, 64 distinct texts are expected. A repeat points at the random
  // source.
  EXPECT_EQ(seen.size(), 64u);
}

// A default Uuid has zero-filled bytes. A random v4 can never be nil, because its version and
// variant bits are set.
TEST(UuidTest, NilIsAllZeroes) {
  EXPECT_TRUE(Uuid{}.is_nil());
  EXPECT_EQ(Uuid{}.to_string(), "00000000-0000-0000-0000-000000000000");
  EXPECT_FALSE(Uuid::random_v4().is_nil());
}

}  // namespace
}  // namespace quillory
