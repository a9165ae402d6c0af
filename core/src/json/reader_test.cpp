/*
 * Tests parse() on fixed texts: the values it builds, shown compact, and the exact reason, line
 * and column of each fault. Long built values drive the reader's several-bytes-at-a-time paths.
 * Further cases cover the nesting limit, including far deeper input, the UTF-8 option both ways,
 * and object sorting with repeated, escaped and non-ASCII keys.
 */
#include "json/reader.h"

#include <gtest/gtest.h>

#include <string>

#include "json/writer.h"

namespace quillory::json {
namespace {

// Folds success and fault into one string, so each case compares a single expected text.
std::string compact_or_error(std::string_view text, const ReadOptions& options = {}) {
  auto parsed = parse(text, options);
  if (!parsed.ok()) return "error: " + parsed.error().message();
  return to_compact(parsed.value());
}

struct ReadCase {
  std::string text;
  std::string compact;
};

TEST(JsonReader, ReadsValidTexts) {
  const ReadCase cases[] = {
      {"null", "null"},
      {" \t\r\ntrue\n", "true"},
      {"false", "false"},
      {"0", "0"},
      // Numbers keep their text exactly.
      {"[1.50, -0, 1e2, 1E+2, 2.5e-3, 123456789012345678901234567890]",
       "[1.50,-0,1e2,1E+2,2.5e-3,123456789012345678901234567890]"},
      {"\"\"", "\"\""},
      {"[]", "[]"},
      {"{}", "{}"},
      {"[[[]], {\"a\": {}}]", "[[[]],{\"a\":{}}]"},
      // Objects come out sorted by key bytes, a repeated key keeping its last value.
      {R"({"b": 1, "a": 2, "b": 3, "B": 4})", R"({"B":4,"a":2,"b":3})"},
      {R"({"ab": 1, "a": 2, "": 3})", R"({"":3,"a":2,"ab":1})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compact_or_error(c.text), c.compact) << c.text;
  }
}

TEST(JsonReader, DecodesStringEscapesAndUtf8) {
  auto parsed = parse(R"("\"\\\/\b\f\n\r\t\u00e9\u4e2d\ud83d\ude00")");
  ASSERT_TRUE(parsed.ok()) << parsed.error().message();
  EXPECT_EQ(parsed.value().as_string(), "\"\\/\b\f\n\r\t\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");

  // Long runs around escapes and raw multi-byte characters cross the eight-byte scan.
  const std::string text = "\"abcdefghijklmnop\\nqrstuvwxyz 中文字符 😀 0123456789é\"";
  parsed = parse(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message();
  EXPECT_EQ(parsed.value().as_string(), "abcdefghijklmnop\nqrstuvwxyz 中文字符 😀 0123456789é");
}

// With sort_objects off, members keep text order at every level and the repeated "b" appears
// twice.
TEST(JsonReader, KeepsMembersInTextOrderWhenAsked) {
  ReadOptions options;
  options.sort_objects = false;
  EXPECT_EQ(compact_or_error(R"({"b": 1, "a": {"y": 1, "x": 2}, "b": 3})", options),
            R"({"b":1,"a":{"y":1,"x":2},"b":3})");
}

TEST(JsonReader, ChecksUtf8OnlyWhenAsked) {
  // The fault is placed after the closing quote, at column 5 of this five-byte text, so the string
  // is judged as a whole.
  const std::string bad = std::string("\"a\xFF") + "b\"";
  EXPECT_EQ(compact_or_error(bad), "error: invalid unicode code point at line 1 column 5");
  ReadOptions options;
  options.require_utf8 = false;
  // With require_utf8 off the byte is kept as it stands.
  auto parsed = parse(bad, options);
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed.value().as_string(), std::string("a\xFF") + "b");
}

struct ErrorCase {
  std::string text;
  std::string message;
};

TEST(JsonReader, ReportsReasonAndPosition) {
  const ErrorCase cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {R"({"a")", "EOF while parsing an object at line 1 column 4"},
      {R"({"a":)", "EOF while parsing a value at line 1 column 5"},
      {R"({"a":1)", "EOF while parsing an object at line 1 column 6"},
      {R"({"a":1,)", "EOF while parsing a value at line 1 column 7"},
      {R"("abc)", "EOF while parsing a string at line 1 column 4"},
      {R"("ab\)", "EOF while parsing a string at line 1 column 4"},
      {R"({"a" 1})", "expected `:` at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
      {"tru e", "expected ident at line 1 column 4"},
      {"{\n  \"a\": tru\n}", "expected ident at line 3 column 0"},
      {"x", "expected value at line 1 column 1"},
      {"\xFF", "expected value at line 1 column 1"},
      {"[,]", "expected value at line 1 column 2"},
      {"{1:2}", "expected `\"` at line 1 column 2"},
      {R"({"a":1, 2})", "expected `\"` at line 1 column 9"},
      {R"("\x")", "invalid escape at line 1 column 3"},
      {R"("\u12G4")", "unexpected end of hex escape at line 1 column 6"},
      {R"("\u12")", "unexpected end of hex escape at line 1 column 6"},
      {R"("\u12)", "EOF while parsing a string at line 1 column 5"},
      {"01", "invalid number at line 1 column 2"},
      {"-a", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+x", "invalid number at line 1 column 4"},
      {"\"\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 2"},
      {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {R"("\uDC00")", "invalid unicode code point at line 1 column 7"},
      {R"("\uD800\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
      {R"("\uD800")", "lone leading surrogate in hex escape at line 1 column 8"},
      {R"("\uD800x")", "lone leading surrogate in hex escape at line 1 column 8"},
      {R"("\uD800\n")", "lone leading surrogate in hex escape at line 1 column 9"},
      {R"("\uD800\uDC0")", "unexpected end of hex escape at line 1 column 13"},
      {R"("\uD800)", "EOF while parsing a string at line 1 column 7"},
      {"\"\xE4\xB8\"", "invalid unicode code point at line 1 column 4"},
      {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 5"},
      {"\"\xC0\xAF\"", "invalid unicode code point at line 1 column 4"},
      {"\"\xF4\x90\x80\x80\"", "invalid unicode code point at line 1 column 6"},
      // A later control character wins over bad UTF-8 before it.
      {"\"\xFF\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {R"({"a":1,})", "trailing comma at line 1 column 8"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"{}\n x", "trailing characters at line 2 column 2"},
      {"[]]", "trailing characters at line 1 column 3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compact_or_error(c.text), "error: " + c.message) << c.text;
  }
}

TEST(JsonReader, ParseJsonValueAnswersTheMessage) {
  // The 'x' is the fourth byte, so column 4 counts it.
  auto parsed = parse_json_value("{} x");
  ASSERT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.error(), "trailing characters at line 1 column 4");
  // message() only formats the fields; no text is read.
  ParseError error{"expected value", 2, 7};
  EXPECT_EQ(error.message(), "expected value at line 2 column 7");
}

TEST(JsonReader, LimitsNestingTo127Levels) {
  // 127 brackets is exactly the limit.
  const std::string ok = std::string(127, '[') + std::string(127, ']');
  EXPECT_TRUE(parse(ok).ok());
  const std::string deep = std::string(128, '[') + std::string(128, ']');
  // The 128th '[' is byte 127, so the fault counts it as column 128.
  EXPECT_EQ(compact_or_error(deep), "error: recursion limit exceeded at line 1 column 128");

  std::string objects;
  for (int i = 0; i < 127; ++i) objects += "{\"a\":";
  objects += "1" + std::string(127, '}');
  // Objects count the same as arrays: 127 nested objects with a value at the bottom pass.
  EXPECT_TRUE(parse(objects).ok());
  std::string mixed;
  for (int i = 0; i < 64; ++i) mixed += "{\"a\":[";
  // Each six-byte {"a":[ adds two levels. Level 128 is the '[' of the 64th group, at byte 63 × 6 +
  // 5 = 383, column 384.
  EXPECT_EQ(compact_or_error(mixed), "error: recursion limit exceeded at line 1 column 384");

  // Far deeper input fails the same way without exhausting the stack.
  EXPECT_EQ(compact_or_error(std::string(1000000, '[')),
            "error: recursion limit exceeded at line 1 column 128");
}

// Texts long enough for the reader's several-bytes-at-a-time paths: pretty indentation,
// strings across sixteen-byte blocks, runs of CJK characters.
Value long_value() {
  // Eight CJK characters of three bytes each.
  const std::string cjk = "中文字符测试数据";
  Array strings;
  for (size_t length = 0; length <= 40; ++length) {
    std::string text;
    // Mixes three-byte characters with a one-byte 'a' at every seventh place.
    for (size_t i = 0; i < length; ++i) text += i % 7 == 6 ? std::string("a") : cjk.substr((i % 8) * 3, 3);
    strings.emplace_back(text);
    // Each length also gets a string with a newline and a quote inside, which the writer must
    // escape.
    strings.emplace_back(std::string(length, 'x') + "\n\"" + std::string(length, 'y'));
  }
  Object inner;
  inner.push_back({"alpha", Value::number("-12.50")});
  inner.push_back({"beta", Value(true)});
  inner.push_back({"gamma", Value()});
  // A key of 22 bytes, longer than a sixteen-byte block.
  inner.push_back({"long key of seventeen+", Value(Object{{"deep", Value(Array{Value::number("1e5")})}})});
  Object root;
  root.push_back({"a", Value(false)});
  root.push_back({"inner", Value(inner)});
  root.push_back({"strings", Value(std::move(strings))});
  root.push_back({"\u00e9t\u00e9", Value("été")});
  root.push_back({"中文", Value(Array{Value::number("0"), Value(Object{})})});
  return Value(std::move(root));
}

TEST(JsonReader, ReadsLongPrettyAndCompactTextsAlike) {
  const Value value = long_value();
  auto pretty = parse(to_pretty(value));
  ASSERT_TRUE(pretty.ok()) << pretty.error().message();
  // Pretty and compact texts must both read back to an equal value.
  EXPECT_EQ(pretty.value(), value);
  auto compact = parse(to_compact(value));
  ASSERT_TRUE(compact.ok()) << compact.error().message();
  EXPECT_EQ(compact.value(), value);
  ReadOptions raw;
  raw.require_utf8 = false;
  // All strings here are valid UTF-8, so skipping the check must not change the value.
  auto unchecked = parse(to_pretty(value), raw);
  ASSERT_TRUE(unchecked.ok());
  EXPECT_EQ(unchecked.value(), value);
}

TEST(JsonReader, FindsFaultsInsideLongStrings) {
  const std::string cjk = "中文字符测";  // fifteen bytes
  const std::string bad[] = {"\xED\xA0\x80", "\xE0\x80\x80", "\xE4\xB8x", "\xFF", "\xC0\xAF", "\xF4\x90\x80\x80"};
  // Zero to twenty three-byte characters before the fault move it across block edges.
  for (size_t before = 0; before <= 20; ++before) {
    for (const std::string& fault : bad) {
      std::string body;
      for (size_t i = 0; i < before; ++i) body += cjk.substr((i % 5) * 3, 3);
      body += fault + cjk + cjk;
      const std::string text = "\"" + body + "\"  ";
      // Wherever the fault sits, it is reported after the closing quote. The text is a quote, the
      // body and a quote, so the column is body.size() + 2.
      EXPECT_EQ(compact_or_error(text),
                "error: invalid unicode code point at line 1 column " + std::to_string(body.size() + 2))
          << before;
      // A control character after the fault wins, wherever it is.
      const std::string with_control = "\"" + body + "\x01" + cjk + "\"";
      // The control character is byte body.size() + 1 and is counted, so the column is again
      // body.size() + 2, but at the byte itself.
      EXPECT_EQ(compact_or_error(with_control),
                "error: control character (\\u0000-\\u001F) found while parsing a string at line 1 column " +
                    std::to_string(body.size() + 2))
          << before;
    }
  }
  // A string that never closes reports EOF after every byte: 41 for 1 + 40, and 46 for the quote
  // plus 45 bytes of CJK.
  EXPECT_EQ(compact_or_error("\"" + std::string(40, 'a')),
            "error: EOF while parsing a string at line 1 column 41");
  EXPECT_EQ(compact_or_error("\"" + cjk + cjk + cjk),
            "error: EOF while parsing a string at line 1 column 46");
}

TEST(JsonReader, ReadsStringsAroundTheSixteenByteBlock) {
  // Lengths 10 to 20 put the ends of key and value on either side of a sixteen-byte boundary.
  for (size_t length = 10; length <= 20; ++length) {
    const std::string plain(length, 'k');
    auto parsed = parse("{\"" + plain + "\": \"" + plain + "\", \"z\": 1}");
    ASSERT_TRUE(parsed.ok()) << length;
    EXPECT_EQ(to_compact(parsed.value()), "{\"" + plain + "\":\"" + plain + "\",\"z\":1}");
    // An escape or a control character just at the edge of the block.
    const std::string escaped = plain + "\\t" + plain;
    parsed = parse("[\"" + escaped + "\"]");
    ASSERT_TRUE(parsed.ok()) << length;
    EXPECT_EQ(parsed.value().as_array()[0].as_string(), plain + "\t" + plain);
    // '[' and '"' precede the plain run, so the control character is byte length + 2 and column
    // length + 3 counts it.
    EXPECT_EQ(compact_or_error("[\"" + plain + "\x1F" + plain + "\"]"),
              "error: control character (\\u0000-\\u001F) found while parsing a string at line 1 column " +
                  std::to_string(length + 3));
  }
}

TEST(JsonReader, ReportsFaultsOfPrettyTextAtTheirPlace) {
  const ErrorCase cases[] = {
      {"{\n          \"a\": 1,\n          }", "trailing comma at line 3 column 11"},
      {"{\n          \"a\": tru\n}", "expected ident at line 3 column 0"},
      {"{\n          \"a\":   \n          }", "expected value at line 3 column 11"},
      {"[\n                            1\n                            2]", "expected `,` or `]` at line 3 column 29"},
      {"{\n  \"a\": 1\n}\n                    x", "trailing characters at line 4 column 21"},
      {"{\n  \"a\":\t\r 1,\n  \"b\"  \n  :  2\n}\n\n", ""},
  };
  for (const auto& c : cases) {
    // An empty message marks a text that must parse; its tabs, CR and blank lines around key and
    // colon are all allowed blanks.
    const std::string expected = c.message.empty() ? R"({"a":1,"b":2})" : "error: " + c.message;
    EXPECT_EQ(compact_or_error(c.text), expected) << c.text;
  }
}

TEST(JsonReader, SortsLongObjectsThatAreNotInOrder) {
  const std::string pad(20, ' ');
  const ReadCase cases[] = {
      // In order throughout, keys sharing their first bytes.
      {"{\"ab\": 1, \"abc\": 2, \"abd\": 3, \"b\": 4}", R"({"ab":1,"abc":2,"abd":3,"b":4})"},
      // Out of order only in a later byte.
      {"{\"abd\": 1," + pad + "\"abc\": 2}", R"({"abc":2,"abd":1})"},
      // A repeated key, the last one kept.
      {"{\"a\": 1," + pad + "\"b\": 2," + pad + "\"b\": 3}", R"({"a":1,"b":3})"},
      // An escaped key, in order once decoded, and one that is not.
      {"{\"\\u0061\": 1, \"b\": 2}", R"({"a":1,"b":2})"},
      {"{\"b\": 1, \"\\u0061\": 2}", R"({"a":2,"b":1})"},
      // Bytes above 0x7F sort after ASCII.
      {"{\"é\": 1, \"z\": 2}", R"({"z":2,"é":1})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compact_or_error(c.text), c.compact) << c.text;
  }
}

}  // namespace
}  // namespace quillory::json
