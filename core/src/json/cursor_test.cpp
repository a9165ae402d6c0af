/*
 * Tests the pull reader against parse(). walk_object() drives the calls for an object of scalars
 * in grammar order, and the cases check that each fault's reason and position match the whole-text
 * reader. Further cases read arrays by hand, describe values without entering containers, count
 * nesting across the cursor and parse_value(), compare pass_value() with skip_value(), and check
 * offset() around a value.
 */
#include "json/cursor.h"

#include <gtest/gtest.h>

#include <string>

#include "json/writer.h"

namespace quillory::json {
namespace {

// Walks an object of scalars member by member and answers "key=value;..." or the fault.
std::string walk_object(std::string_view text) {
  // Each fault returns at once, because after any failure the cursor is spent.
  Cursor cursor(text);
  std::string out;
  auto fault = [&](const ParseError& e) { return "error: " + e.message(); };
  auto next = cursor.peek_value();
  if (!next.ok()) return fault(next.error());
  if (auto opened = cursor.begin_object(); !opened.ok()) return fault(opened.error());
  std::string key;
  for (;;) {
    auto more = cursor.next_key(key);
    if (!more.ok()) return fault(more.error());
    if (!more.value()) break;
    if (auto colon = cursor.member_colon(); !colon.ok()) return fault(colon.error());
    auto value = cursor.parse_value();
    if (!value.ok()) return fault(value.error());
    // parse_value() sorts nested objects under default options, so "a" comes out as {"x":3,"y":2}.
    out += key + "=" + to_compact(value.value()) + ";";
  }
  if (auto closed = cursor.end_object(); !closed.ok()) return fault(closed.error());
  if (auto end = cursor.finish(); !end.ok()) return fault(end.error());
  return out;
}

TEST(JsonCursor, WalksAnObjectMemberByMember) {
  // The repeated key "b" is met twice: the cursor reports members as they stand and does not merge
  // them as parse() would.
  EXPECT_EQ(walk_object(R"( { "b" : 1 , "a":{"y":2,"x":3}, "b": [true] } )"),
            R"(b=1;a={"x":3,"y":2};b=[true];)");
  // For "{}" the first next_key() answers false and nothing is written.
  EXPECT_EQ(walk_object("{}"), "");
}

TEST(JsonCursor, FaultsMatchTheReader) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"{1:2}", "expected `\"` at line 1 column 2"},
      {R"({"a" 1})", "expected `:` at line 1 column 6"},
      {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
      {R"({"a":1,})", "trailing comma at line 1 column 8"},
      {R"({"a":1,)", "EOF while parsing a value at line 1 column 7"},
      {R"({"a":1, 2})", "expected `\"` at line 1 column 9"},
      {R"({"a":1)", "EOF while parsing an object at line 1 column 6"},
      {R"({"a":[1,]})", "trailing comma at line 1 column 9"},
      {R"({"a\q":1})", "invalid escape at line 1 column 5"},
      {R"({"a":1} 2)", "trailing characters at line 1 column 9"},
  };
  // Each text must fail the same way through the cursor and through parse(), message and column
  // alike.
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(walk_object(text), "error: " + message) << text;
    auto parsed = parse(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_EQ(parsed.error().message(), message) << text;
  }
}

TEST(JsonCursor, ArraysAndTheirEnds) {
  // The trailing blank is left for finish(), which accepts it.
  Cursor cursor("[1, 2] ");
  ASSERT_TRUE(cursor.begin_array().ok());
  ASSERT_TRUE(cursor.next_element().value());
  EXPECT_EQ(cursor.parse_number_text().value(), "1");
  ASSERT_TRUE(cursor.next_element().value());
  EXPECT_EQ(cursor.parse_number_text().value(), "2");
  EXPECT_FALSE(cursor.next_element().value());
  EXPECT_TRUE(cursor.end_array().ok());
  EXPECT_TRUE(cursor.finish().ok());

  // A reader that stops early meets what is left at the end of the array.
  const std::pair<std::string, std::string> ends[] = {
      {"[1, 2]", "trailing characters at line 1 column 5"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"[1 2]", "trailing characters at line 1 column 4"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
  };
  // Each text is read for one element only, then closed with end_array(); "[1 2]" fails at column
  // 4, counting the '2' after the blank.
  for (const auto& [text, message] : ends) {
    Cursor early(text);
    ASSERT_TRUE(early.begin_array().ok());
    ASSERT_TRUE(early.next_element().value());
    ASSERT_TRUE(early.skip_value().ok());
    auto end = early.end_array();
    ASSERT_FALSE(end.ok()) << text;
    EXPECT_EQ(end.error().message(), message) << text;
  }
}

TEST(JsonCursor, DescribesTheValueAtTheCursor) {
  // Scalars are read whole and the position follows them; containers are not entered.
  const std::tuple<std::string, std::string, size_t> cases[] = {
      {" \"a\\n\" ", "\"a\\n\"", 6},
      {"-1.5e3,", "-1.5e3", 6},
      {"null", "null", 4},
      {"  [1]", "[]", 2},
      {"{\"a\":1}", "{}", 0},
  };
  for (const auto& [text, compact, column] : cases) {
    // error_here() serves only to read the current column. For " \"a\\n\" " the six bytes through
    // the closing quote are taken and the final blank is not.
    Cursor cursor(text);
    auto value = cursor.value_for_description();
    ASSERT_TRUE(value.ok()) << text;
    EXPECT_EQ(to_compact(value.value()), compact);
    EXPECT_EQ(cursor.error_here("x").column, column) << text;
  }
  // The end of the text inside a word counts as EOF in a value, at column 3, the whole text.
  Cursor bad("nul");
  EXPECT_EQ(bad.value_for_description().error().message(), "EOF while parsing a value at line 1 column 3");
  Cursor other(":");
  EXPECT_EQ(other.value_for_description().error().message(), "expected value at line 1 column 1");
}

TEST(JsonCursor, CountsNestingOverTheWholeText) {
  // The object opened by the cursor counts as one level, so it plus 126 brackets is 127, the
  // limit.
  std::string text = "{\"a\":" + std::string(126, '[') + std::string(126, ']') + "}";
  Cursor ok(text);
  ASSERT_TRUE(ok.begin_object().ok());
  std::string key;
  ASSERT_TRUE(ok.next_key(key).value());
  ASSERT_TRUE(ok.member_colon().ok());
  EXPECT_TRUE(ok.skip_value().ok());

  // One more bracket makes 128 levels. The 127th '[' is byte 131, after the five bytes of {"a":,
  // so the fault counts it as column 132.
  text = "{\"a\":" + std::string(127, '[');
  Cursor deep(text);
  ASSERT_TRUE(deep.begin_object().ok());
  ASSERT_TRUE(deep.next_key(key).value());
  ASSERT_TRUE(deep.member_colon().ok());
  EXPECT_EQ(deep.parse_value().error().message(), "recursion limit exceeded at line 1 column 132");
}

// pass_value() accepts and refuses exactly what skip_value() does, and leaves the cursor at
// the same place.
TEST(JsonCursor, PassingAValueAgreesWithSkippingIt) {
  // 130 levels, beyond the limit, so both readers must fail with the same message.
  const std::string deep = std::string(130, '[') + std::string(130, ']');
  for (std::string_view text : std::initializer_list<std::string_view>{
           R"( {"a":[1,-2.5e3,"x\u00e9",true,false,null,{"b":{}}],"c":[]} )", "[1,2,255]", "\"s\"",
           "-0", "null", "[1,]", "[1 2]", "{\"a\" 1}", "{\"a\":1,}", "[\"\u0001\"]", "[01]",
           "[tru]", "{", "[", "", "]", std::string_view(deep)}) {
    Cursor skipping(text);
    Cursor passing(text);
    auto skipped = skipping.skip_value();
    auto passed = passing.pass_value();
    // Success and failure must agree. On success both cursors stand at the same offset with only
    // blanks left; on failure the messages match.
    ASSERT_EQ(passed.ok(), skipped.ok()) << text;
    if (skipped.ok()) {
      EXPECT_EQ(passing.offset(), skipping.offset()) << text;
      EXPECT_TRUE(passing.finish().ok()) << text;
    } else {
      EXPECT_EQ(passed.error().message(), skipped.error().message()) << text;
    }
  }
}

TEST(JsonCursor, OffsetMarksWhereAValueBeginsAndEnds) {
  const std::string_view text = R"({"args" : [1, 2] , "b":3})";
  Cursor cursor(text);
  ASSERT_TRUE(cursor.begin_object().ok());
  std::string key;
  ASSERT_TRUE(cursor.next_key(key).value());
  ASSERT_TRUE(cursor.member_colon().ok());
  cursor.peek();
  // After peek() the offset is 10, at the '[' just past {"args" : . After pass_value() it is just
  // past ']', so the blank before the comma is left out.
  const size_t start = cursor.offset();
  ASSERT_TRUE(cursor.pass_value().ok());
  EXPECT_EQ(text.substr(start, cursor.offset() - start), "[1, 2]");
}

}  // namespace
}  // namespace quillory::json
