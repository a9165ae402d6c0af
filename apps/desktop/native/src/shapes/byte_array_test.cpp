/*
 * Checks that the two byte-array readers, one over a parsed value and one over raw JSON text, give
 * the same result or the same failure text for every case, faults of the JSON text included. It
 * also checks that write_byte_array round-trips every byte value through both readers, and that
 * hand-built number texts are judged by the digits rule.
 */
#include "shapes/byte_array.h"

#include <gtest/gtest.h>

#include "json/reader.h"

namespace quillory::shapes {
namespace {

// "ok:<bytes written back>" or the failure text.
std::string through_text(std::string_view text) {
  std::vector<uint8_t> bytes;
  // A non-empty optional is the failure text; returning it as the whole answer lets one string
  // hold either a failure or "ok:" and the written bytes.
  if (auto failure = read_byte_array_text(text, bytes)) return *failure;
  std::string out = "ok:";
  write_byte_array(bytes, out);
  return out;
}

// The same through the parsed value, as the dispatcher reads arguments.
std::string through_value(std::string_view text) {
  auto parsed = json::parse_json_value(text);
  // A text fault comes back as the JSON reader's own error, which is the text the text-path reader
  // must reproduce exactly.
  if (!parsed.ok()) return parsed.error();
  std::vector<uint8_t> bytes;
  if (auto failure = read_byte_array(parsed.value(), bytes)) return *failure;
  std::string out = "ok:";
  write_byte_array(bytes, out);
  return out;
}

// Each case goes through both readers, so the two must agree on every expected text. Expected
// texts for text faults come from the JSON reader itself rather than being written out, and "-0"
// is refused here even though Int64 accepts it.
TEST(ByteArrayTest, BothReadersAgreeOnEveryCase) {
  const std::pair<std::string_view, std::string> cases[] = {
      {"[0,255]", "ok:[0,255]"},
      {" [ 1 , 2 ,\n3 ]\t", "ok:[1,2,3]"},
      {"[]", "ok:[]"},
      {"[ ]", "ok:[]"},
      {"[256]", "invalid number"},
      {"[1000]", "invalid number"},
      {"[-1]", "invalid number"},
      {"[-0]", "invalid number"},
      {"[1.0]", "invalid number"},
      {"[1e2]", "invalid number"},
      {"[1,\"2\"]", "invalid type: string \"2\", expected u8"},
      {"[null]", "invalid type: null, expected u8"},
      {"[[1]]", "invalid type: sequence, expected u8"},
      {"\"AAEC\"", "invalid type: string \"AAEC\", expected a sequence"},
      {"null", "invalid type: null, expected a sequence"},
      {"{}", "invalid type: map, expected a sequence"},
      // Faults of the text itself read as the JSON reader reports them.
      {"[1,]", json::parse_json_value("[1,]").error()},
      {"[01]", json::parse_json_value("[01]").error()},
      {"[1 2]", json::parse_json_value("[1 2]").error()},
      {"[1,2", json::parse_json_value("[1,2").error()},
      {"[1] x", json::parse_json_value("[1] x").error()},
      // A refused element does not hide a fault of the text after it.
      {"[256,1,]", json::parse_json_value("[256,1,]").error()},
      {"[\"x\",[1,}]", json::parse_json_value("[\"x\",[1,}]").error()},
      {"{\"a\":[1,}", json::parse_json_value("{\"a\":[1,}").error()},
      {"[1,{\"a\":[1]},256]", "invalid type: map, expected u8"},
      {"[1, 2.5, \"x\"]", "invalid number"},
      {"{\"a\":[1]} ", "invalid type: map, expected a sequence"},
      {"[true]", "invalid type: boolean `true`, expected u8"},
      {"", json::parse_json_value("").error()},
  };
  for (const auto& [text, expected] : cases) {
    // Streaming the text names the failing case in the test output.
    EXPECT_EQ(through_text(text), expected) << text;
    EXPECT_EQ(through_value(text), expected) << text;
  }
}

TEST(ByteArrayTest, EveryByteValueRoundTrips) {
  std::vector<uint8_t> all(256);
  // 256 elements, each index cast to its byte, so 0 through 255 each appear once, in order.
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
  std::string text;
  write_byte_array(all, text);
  std::vector<uint8_t> from_text;
  // An empty optional means success; ASSERT stops the test before comparing a vector a failed read
  // would leave without meaningful content.
  ASSERT_FALSE(read_byte_array_text(text, from_text));
  EXPECT_EQ(from_text, all);
  std::vector<uint8_t> from_value;
  // value() is taken unchecked, which relies on the writer's text parsing.
  ASSERT_FALSE(read_byte_array(json::parse_json_value(text).value(), from_value));
  EXPECT_EQ(from_value, all);
}

TEST(ByteArrayTest, HandBuiltNumberTextsFollowTheSmallIntegerRule) {
  // Values built in code may hold texts the reader never makes; the digits rule still holds.
  json::Array items{json::Value::number("0007"), json::Value::number("255")};
  std::vector<uint8_t> bytes;
  // "0007" is digits only and its value 7 fits in a byte, so the leading zeros pass.
  ASSERT_FALSE(read_byte_array(json::Value(items), bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{7, 255}));
  items.push_back(json::Value::number("+1"));
  // The same vector is reused; the added "+1" has a sign, which is not a digit, so the whole read
  // fails with the invalid-number text.
  EXPECT_EQ(read_byte_array(json::Value(items), bytes), "invalid number");
}

}  // namespace
}  // namespace quillory::shapes
