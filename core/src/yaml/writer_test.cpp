/*
 * Tests the YAML writer in two ways: by comparing its exact output for chosen values, and by
 * writing a value, reading it back with the reader and checking that the result equals the
 * original. The map and seq helpers build values from initializer lists, write_ok turns a failed
 * write into a test failure, and expect_round_trip chains the writer and the reader. The cases
 * cover block layout, when scalars get quoted or escaped, literal block indicators, keys of each
 * kind, tag forms, numeric extremes, strings from a fixed-seed generator, and the errors
 * write_document returns.
 */
#include "yaml/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "yaml/reader.h"

namespace quillory::yaml {
namespace {

// Keeps entries in the listed order, which the exact-text expectations depend on; duplicate keys
// are pushed as separate entries rather than merged.
Value map(std::initializer_list<std::pair<Value, Value>> entries) {
  Mapping m;
  for (const auto& [k, v] : entries) m.push_back(Entry{k, v});
  return Value(std::move(m));
}

// Items are Values themselves, so seq calls nest to build sequences of sequences.
Value seq(std::initializer_list<Value> items) { return Value(Sequence(items)); }

// Writes into a fresh string; a failed status records a non-fatal failure with its message, and
// the partial text is still returned so the caller's own comparison also reports.
std::string write_ok(const Value& v) {
  std::string out;
  auto st = write_document(v, out);
  // The ternary calls error() only on a failed status.
  EXPECT_TRUE(st.ok()) << (st.ok() ? "" : st.error());
  return out;
}

// Written, then read: the same value, whatever it holds.
void expect_round_trip(const Value& v) {
  std::string text = write_ok(v);
  auto back = read_document(text);
  // ASSERT stops the test here, so *back is never read after a failed parse; the written text is
  // printed to show what failed to read.
  ASSERT_TRUE(back.ok()) << text << "\n" << back.error();
  // Equality compares the whole tree, so a string that reads back as a number, bool or null fails
  // here.
  EXPECT_EQ(*back, v) << text;
}

TEST(WriteDocument, LaysOutABlockMapping) {
  Value v = map({{"name", "Ada"},
                 {"age", Value::integer(36)},
                 {"score", Value(2.0)},
                 {"ratio", Value(-1.5e-7)},
                 {"none", Value()},
                 {"ok", Value(false)},
                 {"tags", seq({"a", Value::integer(1), seq({"x", "y"}), map({{"k", "v"}, {"l", "w"}})})},
                 {"empty_list", Value(Sequence{})},
                 {"empty_map", Value(Mapping{})},
                 {"nested", map({{"inner", map({{"deep", "yes"}})}, {"list", seq({"z"})}})},
                 {"notes", "line one\nline two\n"},
                 {"when", Value::tagged("!date", Value::integer(2024))},
                 {"who", Value::tagged("!person", map({{"id", "p1"}}))}});
  // A sequence under a mapping key starts at the key's own column while a nested mapping indents
  // two spaces, empty collections use [] and {}, and a tag on a mapping moves the mapping's
  // content to the next line.
  EXPECT_EQ(write_ok(v),
            "name: Ada\n"
            "age: 36\n"
            "score: 2.0\n"
            "ratio: -1.5e-7\n"
            "none: null\n"
            "ok: false\n"
            "tags:\n"
            "- a\n"
            "- 1\n"
            "- - x\n"
            "  - y\n"
            "- k: v\n"
            "  l: w\n"
            "empty_list: []\n"
            "empty_map: {}\n"
            "nested:\n"
            "  inner:\n"
            "    deep: yes\n"
            "  list:\n"
            "  - z\n"
            "notes: |\n"
            "  line one\n"
            "  line two\n"
            "when: !date 2024\n"
            "who: !person\n"
            "  id: p1\n");
  expect_round_trip(v);
}

TEST(WriteDocument, QuotesStringsOnlyWhenPlainTextWouldNotReadBack) {
  // Each pair gives the input string and the text expected after "k: "; for example "12" would
  // read back as an integer and so is single-quoted, "'q'" has its quotes doubled, and control
  // characters switch to double quotes with escapes.
  const std::pair<const char*, const char*> cases[] = {
      {"plain words", "plain words"},
      {"true", "'true'"},
      {"False", "'False'"},
      {"null", "'null'"},
      {"~", "'~'"},
      {"", "''"},
      {"0123", "'0123'"},
      {"-012", "'-012'"},
      {"12", "'12'"},
      {"0x1F", "'0x1F'"},
      {"1e3", "'1e3'"},
      {".inf", "'.inf'"},
      {".nan", "'.nan'"},
      {"99999999999999999999", "'99999999999999999999'"},
      {"1e400", "1e400"},
      {"- x", "'- x'"},
      {"-x", "-x"},
      {"a: b", "'a: b'"},
      {"a:b", "a:b"},
      {"trailing:", "'trailing:'"},
      {"#x", "'#x'"},
      {"a #b", "'a #b'"},
      {"a#b", "a#b"},
      {" lead", "' lead'"},
      {"trail ", "'trail '"},
      {"it's", "it's"},
      {"'q'", "'''q'''"},
      {"!tag", "'!tag'"},
      {"--- x", "'--- x'"},
      {"...", "'...'"},
      {"中文 é", "中文 é"},
      {"\t", "\"\\t\""},
      {"a\rb", "\"a\\rb\""},
      {"\x01\x7f", "\"\\x01\\x7F\""},
      {"bell\a\x1b", "\"bell\\a\\e\""},
      {"\xc2\x85 \xe2\x80\xa8 \xe2\x80\xa9 \xef\xbb\xbf", "\"\\N \\L \\P \\uFEFF\""},
      {"say \"hi\" \\", "say \"hi\" \\"},
      {"end \n", "\"end \\n\""},
      {"a \nb", "\"a \\nb\""},
  };
  // Streaming the input identifies which case failed.
  for (const auto& [text, written] : cases) {
    EXPECT_EQ(write_ok(map({{"k", text}})), std::string("k: ") + written + "\n") << text;
  }
}

TEST(WriteDocument, WritesLiteralBlocksWithTheIndicatorsThatKeepTheText) {
  // Worked indicators: "a\nb" has no final newline and gets "|-", "a\nb\n\n" keeps an extra one
  // with "|+", and a first line beginning with spaces adds the explicit indent digit 2.
  const std::pair<const char*, const char*> cases[] = {
      {"a\nb", "k: |-\n  a\n  b\n"},
      {"a\nb\n", "k: |\n  a\n  b\n"},
      {"a\nb\n\n", "k: |+\n  a\n  b\n\n"},
      {"a\n\nb", "k: |-\n  a\n\n  b\n"},
      {"\na", "k: |-\n\n  a\n"},
      {"  indented\nnext", "k: |2-\n    indented\n  next\n"},
      {"\n  x\n", "k: |2\n\n    x\n"},
      {"\n", "k: |+\n\n"},
      {"\n\n", "k: |+\n\n\n"},
      {"# not a comment\n--- not a marker\n", "k: |\n  # not a comment\n  --- not a marker\n"},
  };
  for (const auto& [text, written] : cases) {
    EXPECT_EQ(write_ok(map({{"k", text}})), written) << text;
    // Beyond the exact text, each string is read back when more content follows it, as the last
    // value, inside sequences and nested mappings, and as the whole document.
    expect_round_trip(map({{"k", text}, {"after", "x"}}));
    expect_round_trip(map({{"k", text}}));
    expect_round_trip(seq({text, seq({text}), map({{"k", text}})}));
    expect_round_trip(Value(text));
  }
}

// The strings every writer of YAML gets wrong at least once.
const char* const kTrickyStrings[] = {
    "true", "0123", "1e3", "~", "", ".inf", "- x", "a: b", "#x", " lead", "trail ", "\t", "中文", "!tag",
    "multi\nline", "multi\nline\n", "multi\nline\n\n", " lead\nx", "x\n lead", "a \nb", "\n", "- ",
    "? x", "?x", ":", ": x", "[a]", "{a: b}", "*x", "&x", "|", ">", "%x", "@x", "`x", "'", "\"", "a'b",
    "---", "...", "--- a", "x\r\ny", "\xef\xbb\xbf" "bom", "\xc2\xa0nbsp", "null", "NULL", "Null", "+1",
    "-.5", "0o7", "0b1", "1_0", "x: ", "x :y", "tab\there", "back\\slash", "\x7f", "a\xe2\x80\xa8" "b",
};

TEST(WriteDocument, EveryStringReadsBackUnchanged) {
  for (const char* s : kTrickyStrings) {
    // Each string is tried as a value, a key, a sequence item, both key and value inside a nested
    // mapping, the whole document, and under a tag.
    expect_round_trip(map({{"k", s}}));
    expect_round_trip(map({{s, "v"}}));
    expect_round_trip(seq({s}));
    expect_round_trip(map({{"outer", seq({map({{s, s}})})}}));
    expect_round_trip(Value(s));
    expect_round_trip(map({{"t", Value::tagged("!x", Value(s))}}));
  }
}

TEST(WriteDocument, RandomStringsReadBackUnchanged) {
  // Multi-byte pieces are added whole, so every generated string stays valid UTF-8 and the writer
  // has no encoding error to report.
  const std::string_view alphabet[] = {" ", "\n", ":", "#", "-", "'", "\"", "!", "t", "0", "1", ".", "e", "\t",
                                       "\r", "é", "中", "\xe2\x80\xa8", "\xc2\x85", "\xef\xbb\xbf", "\\", "|", ">",
                                       "%", "[", "{", ",", "?", "~", "&", "*", "x", "n", "u", "l", "+", "\x01"};
  // Seed 7 gives the same 4000 strings on every run, so a failing string can be reproduced.
  std::mt19937 rng(7);
  for (int i = 0; i < 4000; ++i) {
    std::string s;
    // Lengths run from 0 to 8 pieces, so the empty string occurs too.
    size_t len = rng() % 9;
    for (size_t k = 0; k < len; ++k) s += alphabet[rng() % std::size(alphabet)];
    Value v = map({{"a", s}, {s, seq({s, map({{s, s}})})}});
    std::string text = write_ok(v);
    auto back = read_document(text);
    ASSERT_TRUE(back.ok()) << text << "\n" << back.error();
    // ASSERT stops at the first failing string instead of reporting thousands.
    ASSERT_EQ(*back, v) << text;
  }
}

TEST(WriteDocument, NumbersReadBackAsTheSameValues) {
  const double inf = std::numeric_limits<double>::infinity();
  // Covers both int64 limits, UINT64_MAX, which exceeds int64, negative zero, the smallest
  // subnormal, both infinities and NaN; passing requires Value equality to treat the NaN read back
  // as equal.
  expect_round_trip(seq({Value::integer(0), Value::integer(-1), Value::integer(INT64_MIN), Value::integer(INT64_MAX),
                         Value::unsigned_integer(UINT64_MAX), Value(2.0), Value(-0.0), Value(0.1), Value(1e300),
                         Value(5e-324), Value(inf), Value(-inf), Value(std::nan(""))}));
}

TEST(WriteDocument, WritesKeysOfEveryKind) {
  // A 1500-character key, and keys that span lines, are checked only by round trip and not by
  // exact text.
  std::string long_key(1500, 'k');
  Value v = map({{Value::integer(1), "int"},
                 {Value(true), "bool"},
                 {Value(), "null"},
                 {Value(1.5), "float"},
                 {"1", "string one"},
                 {seq({"a", "b"}), "sequence"},
                 {map({{"x", Value::integer(1)}}), map({{"y", Value::integer(2)}})},
                 {Value(Sequence{}), "empty"},
                 {Value::tagged("!t", "k"), "tagged"},
                 {Value::tagged("!t", seq({"a"})), "tagged sequence"},
                 {long_key, "long"},
                 {" " + long_key + "\nsecond line", "long literal"},
                 {"multi\nline key", "v"}});
  std::string text = write_ok(v);
  // A null key is written as null while the string "null" is quoted, the string "1" is quoted so
  // it differs from the integer key 1, and a sequence key uses the "? " form with ":" on its own
  // line.
  EXPECT_NE(text.find("1: int\ntrue: bool\nnull: 'null'\n1.5: float\n'1': string one\n? - a\n  - b\n: sequence\n"),
            std::string::npos)
      << text;
  expect_round_trip(v);
}

TEST(WriteDocument, WritesTagsInTheirShortFormOnlyWhenItReadsBack) {
  // Going by these cases, a local tag is "!" followed by at least one character, rejecting a
  // second "!", "%", spaces, commas and non-ASCII letters.
  EXPECT_TRUE(is_local_tag("!date"));
  EXPECT_TRUE(is_local_tag("!foo:bar"));
  EXPECT_TRUE(is_local_tag("!a-b_c.d/e"));
  EXPECT_FALSE(is_local_tag("!"));
  EXPECT_FALSE(is_local_tag("date"));
  EXPECT_FALSE(is_local_tag("!!str"));
  EXPECT_FALSE(is_local_tag("!a!b"));
  EXPECT_FALSE(is_local_tag("!a%41"));
  EXPECT_FALSE(is_local_tag("!a b"));
  EXPECT_FALSE(is_local_tag("!a,b"));
  EXPECT_FALSE(is_local_tag("!中"));
  // A tag that is not local is written whole inside !<...>.
  EXPECT_EQ(write_ok(map({{"k", Value::tagged("tag:yaml.org,2002:str", "x")}})), "k: !<tag:yaml.org,2002:str> x\n");
  for (const char* tag : {"!date", "!foo:bar", "tag:yaml.org,2002:str", "!!x", "urn:[a]"}) {
    // Each tag is tried on a scalar, a mapping, a sequence, and inside a sequence next to a tagged
    // multi-line string.
    expect_round_trip(map({{"k", Value::tagged(tag, Value::integer(1))},
                           {"l", Value::tagged(tag, map({{"a", "b"}}))},
                           {"m", Value::tagged(tag, seq({"a"}))},
                           {"n", seq({Value::tagged(tag, seq({"a"})), Value::tagged(tag, "multi\nline")})}}));
  }
  expect_round_trip(Value::tagged("!top", map({{"a", "b"}})));
  expect_round_trip(Value::tagged("!top", seq({"a"})));
}

TEST(WriteDocument, RefusesWhatCannotBeReadBack) {
  std::string out;
  auto bad_utf8 = write_document(map({{"k", "\xff"}}), out);
  ASSERT_FALSE(bad_utf8.ok());
  EXPECT_EQ(bad_utf8.error(), "string is not valid UTF-8");
  // Cleared so each call starts from an empty buffer.
  out.clear();
  auto twice = write_document(Value::tagged("!a", Value::tagged("!b", "x")), out);
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.error(), "a tagged value cannot carry a second tag");
  out.clear();
  auto untaggable = write_document(Value::tagged("a b", "x"), out);
  ASSERT_FALSE(untaggable.ok());
  EXPECT_EQ(untaggable.error(), "tag a b cannot be written");

  Value deep = seq({"x"});
  // deep ends with kMaxDepth nested sequences, one from the seed and kMaxDepth-1 from the loop,
  // which still round-trips; wrapping it once more below exceeds the limit.
  for (int i = 1; i < kMaxDepth; ++i) deep = seq({deep});
  expect_round_trip(deep);
  out.clear();
  auto too_deep = write_document(seq({deep}), out);
  ASSERT_FALSE(too_deep.ok());
  EXPECT_EQ(too_deep.error(), "nesting deeper than 127 levels");
}

}  // namespace
}  // namespace quillory::yaml
