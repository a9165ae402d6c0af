/*
 * Runs each built-in kind over JSON texts: parse, read into a member, write back, then compare
 * with "ok:" plus the written text or with the failure text. The cases fix the exact messages of
 * each kind, the bounds of each integer range, which UUID forms each UUID kind takes, the UTC
 * conversion of date-times, and null elements in lists.
 */
#include "shapes/field_kinds.h"

#include <gtest/gtest.h>

#include "json/reader.h"

namespace quillory::shapes::kind {
namespace {

constexpr std::string_view kId = "0f8fad5b-d9cb-469f-a165-70867728950e";

// A text that fails to parse records a test failure and yields a default Value, so the kind under
// test still runs.
json::Value parse(std::string_view text) {
  auto parsed = json::parse_json_value(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? std::move(parsed).value() : json::Value();
}

// "ok:<written value>" when the kind reads the value, else its failure text.
template <class K, class V>
std::string read_and_write(std::string_view text) {
  // V starts value-initialized, and write runs only when read reported no failure.
  V value{};
  if (auto failure = K::read(parse(text), value)) return *failure;
  std::string out = "ok:";
  K::write(value, out);
  return out;
}

struct Case {
  std::string_view text;
  std::string_view expected;
};

// Int64 accepts "-0" and writes it as 0, while the unsigned kinds refuse "-0". Both ends of the
// int64 range pass, and one past either end fails.
TEST(FieldKindsTest, SignedIntegers) {
  const Case cases[] = {
      {"0", "ok:0"},
      {"-0", "ok:0"},
      {"12", "ok:12"},
      {"9223372036854775807", "ok:9223372036854775807"},
      {"-9223372036854775808", "ok:-9223372036854775808"},
      {"9223372036854775808", "invalid number"},
      {"-9223372036854775809", "invalid number"},
      {"1.0", "invalid number"},
      {"1e3", "invalid number"},
      {"2E3", "invalid number"},
      {"\"12\"", "invalid type: string \"12\", expected i64"},
      {"null", "invalid type: null, expected i64"},
      {"false", "invalid type: boolean `false`, expected i64"},
      {"[]", "invalid type: sequence, expected i64"},
      {"{}", "invalid type: map, expected i64"},
  };
  for (const Case& c : cases) EXPECT_EQ((read_and_write<Int64, int64_t>(c.text)), c.expected) << c.text;
}

// Each unsigned bound is exact: 255 and 4294967295 pass, and one more fails.
TEST(FieldKindsTest, UnsignedIntegers) {
  const Case small[] = {
      {"0", "ok:0"}, {"255", "ok:255"}, {"256", "invalid number"}, {"-0", "invalid number"},
      {"-1", "invalid number"}, {"1.0", "invalid number"},
      {"\"1\"", "invalid type: string \"1\", expected u8"},
  };
  for (const Case& c : small) EXPECT_EQ((read_and_write<UInt8, uint8_t>(c.text)), c.expected) << c.text;
  const Case word[] = {
      {"4294967295", "ok:4294967295"}, {"4294967296", "invalid number"}, {"-1", "invalid number"},
      {"\"1\"", "invalid type: string \"1\", expected u32"},
  };
  for (const Case& c : word) EXPECT_EQ((read_and_write<UInt32, uint32_t>(c.text)), c.expected) << c.text;
}

TEST(FieldKindsTest, TextAndBoolean) {
  const Case texts[] = {
      {R"("")", R"(ok:"")"},
      {R"("  ")", R"(ok:"  ")"},
      {R"("a\u0001\"\\/中")", R"(ok:"a\u0001\"\\/中")"},
      {"5", "invalid type: number, expected a string"},
      {"null", "invalid type: null, expected a string"},
      // The description escapes what would break the message's line.
      {R"("a\"b\\c\td\re\nf")", R"(invalid type: string "a\"b\\c\td\re\nf", expected a boolean)"},
  };
  // The loop stops before the last case, which is checked against Boolean below, because its
  // expected text names "a boolean".
  for (size_t i = 0; i + 1 < std::size(texts); ++i) {
    EXPECT_EQ((read_and_write<Text, std::string>(texts[i].text)), texts[i].expected) << texts[i].text;
  }
  // The string description in the message keeps the quote, backslash, tab, CR and LF escaped.
  EXPECT_EQ((read_and_write<Boolean, bool>(texts[5].text)), texts[5].expected);
  EXPECT_EQ((read_and_write<Boolean, bool>("true")), "ok:true");
  EXPECT_EQ((read_and_write<Boolean, bool>("0")), "invalid type: number, expected a boolean");
}

// Only the lowercase hyphenated form passes. Every other form the parser accepts gives
// kCanonicalUuidMessage, and a text the parser refuses gives the parser's own error with no
// prefix.
TEST(FieldKindsTest, CanonicalUuidTakesOnlyTheCanonicalText) {
  const std::string canonical = "\"" + std::string(kId) + "\"";
  EXPECT_EQ((read_and_write<CanonicalUuid, Uuid>(canonical)), "ok:" + canonical);
  const std::string refused[] = {
      "\"0F8FAD5B-D9CB-469F-A165-70867728950E\"",
      "\"{0f8fad5b-d9cb-469f-a165-70867728950e}\"",
      "\"urn:uuid:0f8fad5b-d9cb-469f-a165-70867728950e\"",
      "\"0f8fad5bd9cb469fa16570867728950e\"",
  };
  for (const std::string& text : refused) {
    EXPECT_EQ((read_and_write<CanonicalUuid, Uuid>(text)), kCanonicalUuidMessage) << text;
  }
  EXPECT_EQ((read_and_write<CanonicalUuid, Uuid>("\"nope\"")), Uuid::parse("nope").error());
  EXPECT_EQ((read_and_write<CanonicalUuid, Uuid>("7")), "invalid type: number, expected a string");
  EXPECT_EQ((read_and_write<CanonicalUuid, Uuid>("null")), "invalid type: null, expected a string");
}

// All four forms name the same UUID as kId, so each one writes back as the canonical kId text.
TEST(FieldKindsTest, AnyFormUuidReadsEveryParserFormAndWritesCanonical) {
  const std::string forms[] = {
      "\"0F8FAD5B-D9CB-469F-A165-70867728950E\"",
      "\"{0f8fad5b-d9cb-469f-a165-70867728950e}\"",
      "\"urn:uuid:0f8fad5b-d9cb-469f-a165-70867728950e\"",
      "\"0f8fad5bd9cb469fa16570867728950e\"",
  };
  for (const std::string& text : forms) {
    EXPECT_EQ((read_and_write<AnyFormUuid, Uuid>(text)), "ok:\"" + std::string(kId) + "\"") << text;
  }
  EXPECT_EQ((read_and_write<AnyFormUuid, Uuid>("\"nope\"")),
            "UUID parsing failed: " + Uuid::parse("nope").error());
  EXPECT_EQ((read_and_write<AnyFormUuid, Uuid>("5")),
            "invalid type: number, expected a formatted UUID string");
  EXPECT_EQ((read_and_write<AnyFormUuid, Uuid>("null")),
            "invalid type: null, expected a formatted UUID string");
}

// The +02:00 offset is taken off, so 10:30 becomes 08:30Z. A text the date-time parser refuses
// gives that parser's own error.
TEST(FieldKindsTest, DateTimeIsKeptInUtc) {
  EXPECT_EQ((read_and_write<DateTime, Timestamp>(R"("2024-05-01T10:30:00+02:00")")),
            R"(ok:"2024-05-01T08:30:00Z")");
  EXPECT_EQ((read_and_write<DateTime, Timestamp>("1")),
            "invalid type: number, expected an RFC 3339 formatted date and time string");
  EXPECT_EQ((read_and_write<DateTime, Timestamp>(R"("yesterday")")),
            Timestamp::parse_rfc3339("yesterday").error());
}

// Elements are read by OrNull<Int64>, so a null element stays empty and is written as null. A
// string element fails with Int64's text, not with a list-level text.
TEST(FieldKindsTest, AListElementMayBeNone) {
  using Gaps = ListOf<OrNull<Int64>>;
  EXPECT_EQ((read_and_write<Gaps, std::vector<std::optional<int64_t>>>("[1,null,-3]")), "ok:[1,null,-3]");
  EXPECT_EQ((read_and_write<Gaps, std::vector<std::optional<int64_t>>>("[]")), "ok:[]");
  EXPECT_EQ((read_and_write<Gaps, std::vector<std::optional<int64_t>>>(R"([1,"2"])")),
            "invalid type: string \"2\", expected i64");
  // Default gives ListOf<OrNull<Text>> for a vector of optional strings, nesting one Default
  // inside another.
  EXPECT_TRUE((std::is_same_v<default_kind_t<std::vector<std::optional<std::string>>>, ListOf<OrNull<Text>>>));
}

}  // namespace
}  // namespace quillory::shapes::kind
