/*
 * Tests JSON output: compact and pretty layouts in the object's own order, sort_keys output that
 * leaves the value untouched, string escaping with U+FFFD for bad sequences, and a read-back
 * through parse(). sample() covers every type, empty containers and number text such as -0 and
 * 1.50 that must come out byte for byte.
 */
#include "json/writer.h"

#include <gtest/gtest.h>

#include <string>

#include "json/reader.h"

namespace quillory::json {
namespace {

Value sample() {
  return Value(Object{
      {"name", Value("Ada")},
      {"empty_list", Value(Array{})},
      {"empty_map", Value(Object{})},
      {"list", Value(Array{Value::number("1"), Value(nullptr), Value(true),
                           Value(Object{{"k", Value::number("-0")}})})},
      {"n", Value::number("1.50")},
  });
}

TEST(JsonWriter, WritesCompactInTheObjectsOwnOrder) {
  // Members appear as listed, not sorted, and 1.50 and -0 are copied verbatim.
  EXPECT_EQ(to_compact(sample()),
            R"({"name":"Ada","empty_list":[],"empty_map":{},"list":[1,null,true,{"k":-0}],"n":1.50})");
  EXPECT_EQ(to_compact(Value(false)), "false");
  EXPECT_EQ(to_compact(Value("x")), "\"x\"");
}

TEST(JsonWriter, WritesThePrettyLayout) {
  EXPECT_EQ(to_pretty(sample()),
            "{\n"
            "  \"name\": \"Ada\",\n"
            "  \"empty_list\": [],\n"
            "  \"empty_map\": {},\n"
            "  \"list\": [\n"
            "    1,\n"
            "    null,\n"
            "    true,\n"
            "    {\n"
            "      \"k\": -0\n"
            "    }\n"
            "  ],\n"
            "  \"n\": 1.50\n"
            "}");
  // Scalars and empty containers look the same in pretty mode.
  EXPECT_EQ(to_pretty(Value::number("7")), "7");
  EXPECT_EQ(to_pretty(Value(Array{})), "[]");
}

TEST(JsonWriter, SortKeysWritesSortedWithoutChangingTheValue) {
  // b appears twice and the inner object is unsorted: the output must keep b's last value 3 and
  // sort both levels.
  const Value value(Object{{"b", Value::number("1")},
                           {"a", Value(Object{{"z", Value::number("1")}, {"y", Value::number("2")}})},
                           {"b", Value::number("3")}});
  const Value before = value;
  std::string out;
  WriteOptions options;
  options.sort_keys = true;
  write(value, out, options);
  EXPECT_EQ(out, R"({"a":{"y":2,"z":1},"b":3})");
  // Writing sorted must not reorder or drop anything in the value.
  EXPECT_EQ(value, before);
  options.pretty = true;
  out.clear();
  write(value, out, options);
  EXPECT_EQ(out, "{\n  \"a\": {\n    \"y\": 2,\n    \"z\": 1\n  },\n  \"b\": 3\n}");
}

struct StringCase {
  std::string text;
  std::string literal;
};

TEST(JsonWriter, EscapesStrings) {
  const std::string fffd = "\xEF\xBF\xBD";
  // Cases include '/' and 0x7F written as they are; E4 B8 as a cut-short character giving one
  // U+FFFD; ED A0 80 as three, since ED allows no second byte above 9F; C0 AF as two; and a bad
  // byte between plain runs longer than eight bytes.
  const StringCase cases[] = {
      {"plain text longer than eight bytes", "\"plain text longer than eight bytes\""},
      {"\"\\", R"("\"\\")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"/\x7F", "\"/\x7F\""},
      {"é中😀", "\"é中😀\""},
      // Each bad sequence becomes one U+FFFD.
      {std::string("a\xFF") + "b", "\"a" + fffd + "b\""},
      {"\xE4\xB8", "\"" + fffd + "\""},
      {"\xE4\xB8" "x", "\"" + fffd + "x\""},
      {"\xF0\x9F\x98", "\"" + fffd + "\""},
      {"\xED\xA0\x80", "\"" + fffd + fffd + fffd + "\""},
      {"\xC0\xAF", "\"" + fffd + fffd + "\""},
      {"0123456789\xFF" "0123456789\n", "\"0123456789" + fffd + "0123456789\\n\""},
  };
  for (const auto& c : cases) {
    std::string out;
    write_string(c.text, out);
    EXPECT_EQ(out, c.literal) << c.text;
  }
}

TEST(JsonWriter, OutputReadsBackEqual) {
  const Value value = sample();
  // Both layouts must parse back equal to the original, member order and number text included.
  for (const std::string& text : {to_compact(value), to_pretty(value)}) {
    auto parsed = parse(text, ReadOptions{false, true});
    ASSERT_TRUE(parsed.ok()) << parsed.error().message();
    EXPECT_EQ(parsed.value(), value);
  }
}

}  // namespace
}  // namespace quillory::json
