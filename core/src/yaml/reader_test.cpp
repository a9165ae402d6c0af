/*
 * Tests read_document against expected values and exact error texts. read_ok reads a text that
 * must succeed, and map and seq build the expected mappings and sequences in entry order. The
 * cases cover each scalar and collection form, tags, aliases, duplicate keys in small and
 * hash-indexed mappings, the 127-level depth limit, and the expansion budget, both its fixed cap
 * and its share in proportion to the text.
 */
#include "yaml/reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quillory::yaml {
namespace {

// Entries are pushed in the order given, the same order in which the reader builds them from the
// text.
Value map(std::initializer_list<std::pair<Value, Value>> entries) {
  Mapping m;
  for (const auto& [k, v] : entries) m.push_back(Entry{k, v});
  return Value(std::move(m));
}

Value seq(std::initializer_list<Value> items) { return Value(Sequence(items)); }

Value read_ok(std::string_view text) {
  auto r = read_document(text);
  // On failure the message shows the text and the reader's reason; the null fallback keeps the
  // caller's comparison running instead of taking value() from a failed result.
  EXPECT_TRUE(r.ok()) << text << "\n" << (r.ok() ? "" : r.error());
  return r.ok() ? std::move(r).value() : Value();
}

TEST(ReadDocument, BuildsTheValueOfEachConstruct) {
  // Quoted scalars stay strings even when they look like booleans or numbers, and the zero-padded
  // plain 0123 stays a string. The !!str shorthand is expanded to its full tag, but its content is
  // still typed as an integer, because a tag does not steer typing.
  const std::pair<const char*, Value> cases[] = {
      {"", Value()},
      {"# only a comment\n", Value()},
      {"a: 1\nb: -2\nc: 1.5\nd: ~\ne: true\nf: text\n",
       map({{"a", Value::integer(1)},
            {"b", Value::integer(-2)},
            {"c", Value(1.5)},
            {"d", Value()},
            {"e", Value(true)},
            {"f", "text"}})},
      {"a: 'true'\nb: \"0123\"\nc: '1e3'\nd: ''\ne: 0123\n",
       map({{"a", "true"}, {"b", "0123"}, {"c", "1e3"}, {"d", ""}, {"e", "0123"}})},
      {"a: |\n  x\n  y\nb: >-\n  folded\n  text\nc: |-\n  keep\n", map({{"a", "x\ny\n"}, {"b", "folded text"}, {"c", "keep"}})},
      {"a: |\n  1\n", map({{"a", "1\n"}})},
      {"list:\n- 1\n- two\n-\n- [a, {b: c}]\n",
       map({{"list", seq({Value::integer(1), "two", Value(), seq({"a", map({{"b", "c"}})})})}})},
      {"when: !date 2024\n", map({{"when", Value::tagged("!date", Value::integer(2024))}})},
      {"x: !foo:bar\n  k: v\n", map({{"x", Value::tagged("!foo:bar", map({{"k", "v"}}))}})},
      {"x: !!str 12\n", map({{"x", Value::tagged("tag:yaml.org,2002:str", Value::integer(12))}})},
      {"x: !<urn:a> [1]\n", map({{"x", Value::tagged("urn:a", seq({Value::integer(1)}))}})},
      {"1: a\ntrue: b\n~: c\n1.5: d\n", map({{Value::integer(1), "a"}, {Value(true), "b"}, {Value(), "c"}, {Value(1.5), "d"}})},
      {"? [a, b]\n: c\n", map({{seq({"a", "b"}), "c"}})},
      {"a: &x {k: [1, 2]}\nb: *x\n",
       map({{"a", map({{"k", seq({Value::integer(1), Value::integer(2)})}})},
            {"b", map({{"k", seq({Value::integer(1), Value::integer(2)})}})}})},
      {"a: &s text\nb: *s\n", map({{"a", "text"}, {"b", "text"}})},
      {"- 18446744073709551615\n- -9223372036854775808\n",
       seq({Value::unsigned_integer(UINT64_MAX), Value::integer(INT64_MIN)})},
      {"plain: a b  c\nunicode: 中文 é\n", map({{"plain", "a b  c"}, {"unicode", "中文 é"}})},
      {"---\na: 1\n...\n", map({{"a", Value::integer(1)}})},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(read_ok(text), expected) << text;
}

TEST(ReadDocument, TypesFloatsIncludingNonFinite) {
  // 1e-400 underflows to 0.0 and is kept as a float. 1e400 overflows to infinity, which
  // parse_decimal_float refuses, so that text is read as a string.
  Value v = read_ok("- .inf\n- -.Inf\n- .nan\n- 1e-400\n- 1e400\n");
  const Sequence& s = v.as_sequence();
  EXPECT_EQ(s[0], Value(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(s[1], Value(-std::numeric_limits<double>::infinity()));
  EXPECT_TRUE(s[2].is_float() && std::isnan(s[2].as_float()));
  EXPECT_EQ(s[3], Value(0.0));
  EXPECT_EQ(s[4], Value("1e400"));
}

// The reason is compared whole, position included.
struct FailureCase {
  std::string text;
  std::string reason;
};

TEST(ReadDocument, RefusesWithAReasonAndPosition) {
  // Positions count from 1. Parser errors add the context and its mark after a comma. Reader
  // faults such as control characters or bad UTF-8 are located from a byte offset, where a column
  // counts characters and skips continuation bytes. 0x1 repeats 1 because keys are compared as
  // typed values, not as text.
  const FailureCase cases[] = {
      {"a: 1\n---\nb: 2\n", "more than one document at line 2 column 1"},
      {"a: 1\n--- \n", "more than one document at line 2 column 1"},
      {"a: 1\nb: 2\na: 3\n", "duplicate key at line 3 column 1"},
      {"x:\n  1: a\n  0x1: b\n", "duplicate key at line 3 column 3"},
      {"? [a, 1]\n: x\n? [a, 1]\n: y\n", "duplicate key at line 3 column 3"},
      {"a: 99999999999999999999\n", "integer 99999999999999999999 does not fit 64 bits at line 1 column 4"},
      {"a: *nothing\n", "unknown anchor at line 1 column 4"},
      {"a: [1, 2\n", "did not find expected ',' or ']' at line 2 column 1, while parsing a flow sequence at line 1 column 4"},
      {"a: b: c\n", "mapping values are not allowed in this context at line 1 column 5"},
      {"a: \"x\n", "found unexpected end of stream at line 2 column 1, while scanning a quoted scalar at line 1 column 4"},
      {"a: 1\n\tb: 2\n", "found a tab character that violates indentation at line 2 column 1, while scanning a plain scalar at line 1 column 4"},
      {"a: b\nc: \x01\n", "control characters are not allowed at line 2 column 4"},
      {"a: b\nc: \xC3\x28\n", "invalid trailing UTF-8 octet at line 2 column 5"},
  };
  for (const FailureCase& c : cases) {
    auto r = read_document(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error(), c.reason) << c.text;
  }
}

// 100 keys pass kIndexedMappingSize (64). The index is built from k0 to k63 when the 65th key is
// checked, so k17 is found among the keys indexed at that point, while k70 and k99 were added to
// the index one at a time afterwards.
TEST(ReadDocument, FindsRepeatedKeysInLargeMappings) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "k" + std::to_string(i) + ": " + std::to_string(i) + "\n";
  EXPECT_TRUE(read_document(text).ok());
  for (const char* repeated : {"k17", "k70", "k99"}) {
    auto r = read_document(text + repeated + ": again\n");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "duplicate key at line 101 column 1");
  }
  std::string late = text;
  late.insert(late.find("k80:"), "k75: early\n");
  auto r = read_document(late);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "duplicate key at line 81 column 1");
}

// e.g. 2 gives "[[]]"; each bracket pair is one level.
std::string nested_flow(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(ReadDocument, LimitsNestingTo127Levels) {
  // 127 brackets reach kMaxDepth exactly. The 128th opening bracket, at column 128, is refused
  // before its frame is pushed.
  EXPECT_TRUE(read_document(nested_flow(127)).ok());
  auto r = read_document(nested_flow(128));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "recursion limit exceeded at line 1 column 128");
  // A tag is a level of its own, as it becomes one in the JSON form.
  EXPECT_FALSE(read_document("!t " + nested_flow(127)).ok());
  // With a tag, 1 level for the tag plus 126 brackets makes exactly 127.
  EXPECT_TRUE(read_document("!t " + nested_flow(126)).ok());
  // Block nesting, and an alias that would carry a deep node deeper still.
  std::string block;
  // Each line is indented one space more than the last, so each entry holds the next sequence,
  // going well past the limit.
  for (int i = 0; i < 130; ++i) block += std::string(static_cast<size_t>(i), ' ') + "- \n";
  EXPECT_FALSE(read_document(block).ok());
  // At the alias the depth is 28 (the root mapping and 27 brackets) and the anchored node has
  // height 100, so 128 passes kMaxDepth. Key b shows that 26 levels under the mapping, 27 in all,
  // are accepted.
  std::string alias = "a: &d " + nested_flow(100) + "\nb: " + nested_flow(26) + "\nc: " + std::string(27, '[') + "*d" +
                      std::string(27, ']') + "\n";
  auto deep = read_document(alias);
  ASSERT_FALSE(deep.ok());
  EXPECT_NE(deep.error().find("recursion limit exceeded"), std::string::npos);
  // Hostile depth far beyond the limit costs no more than reaching it.
  EXPECT_FALSE(read_document(nested_flow(100000)).ok());
}

TEST(ReadDocument, RefusesAliasExpansionBeyondTheBudget) {
  // Each of the ten anchors lists ten aliases of the one before, so j would expand to 10^10
  // scalars. Each alias and each anchor's copy adds weight, and the budget is passed long before
  // j.
  std::string bomb = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
  for (char c = 'b'; c <= 'j'; ++c) {
    std::string prev(1, static_cast<char>(c - 1));
    bomb += std::string(1, c) + ": &" + std::string(1, c) + " [";
    for (int i = 0; i < 10; ++i) bomb += (i ? ", *" : "*") + prev;
    bomb += "]\n";
  }
  auto r = read_document(bomb);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("aliases expand beyond the size limit"), std::string::npos);
  // Modest reuse stays well within the budget.
  EXPECT_TRUE(read_document("a: &a [x, y]\nb: [*a, *a, *a, *a]\n").ok());
}

TEST(ReadDocument, TheExpansionBudgetIsFixedWhateverTheTextsSize) {
  // About 11 MiB once expanded, from a text of a few kilobytes: refused, and a megabyte of
  // padding (which once bought a larger budget) changes nothing.
  std::string bomb = "a: &a [";
  // About 100 ten-byte scalars, copied 100 times in b (and once more for b's anchor) and then 20
  // more times in c.
  for (int i = 0; i < 100; ++i) bomb += "xxxxxxxxxx, ";
  bomb += "]\nb: &b [";
  for (int i = 0; i < 100; ++i) bomb += "*a, ";
  bomb += "]\nc: [";
  for (int i = 0; i < 20; ++i) bomb += "*b, ";
  bomb += "]\n";
  // The padding of 1 MiB would raise the share to 64 KiB + 32 MiB, but the 8 MiB cap wins, so the
  // expansion of about 11 MiB is refused both times.
  for (const std::string& text : {bomb, "# " + std::string(1 << 20, 'p') + "\n" + bomb}) {
    auto r = read_document(text);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("aliases expand beyond the size limit"), std::string::npos) << r.error();
  }
  // Below the cap, what aliases may add is in proportion to the text: the same expansion
  // of about 5.6 MiB is refused from a few kilobytes and read from a text of 256 KiB.
  std::string block = "a: &a [";
  for (int i = 0; i < 100; ++i) block += "xxxxxxxxxx, ";
  block += "]\nb: [";
  for (int i = 0; i < 1000; ++i) block += "*a, ";
  block += "]\n";
  auto small = read_document(block);
  ASSERT_FALSE(small.ok());
  EXPECT_NE(small.error().find("aliases expand beyond the size limit"), std::string::npos);
  // The 256 KiB of padding raises the share to 64 KiB + 8 MiB, which the cap trims to 8 MiB,
  // enough for 5.6 MiB. The unpadded text of a few kilobytes only gets about 64 KiB plus 32 bytes
  // per byte.
  EXPECT_TRUE(read_document("# " + std::string(256 << 10, 'p') + "\n" + block).ok());
  // A large document without aliases is read; one whose nodes alone pass the budget is not.
  std::string large;
  // Without aliases the weight stays below 32 bytes per byte of text, so this text of roughly 200
  // KB fits its share.
  for (int i = 0; i < 10000; ++i) large += "key" + std::to_string(i) + ": some value\n";
  EXPECT_TRUE(read_document(large).ok());
  // 200000 items of "1," make about 400 KB of text. Their share, 64 KiB + 32 bytes times that
  // size, is above the cap, so 8 MiB applies. The 200001 nodes, each weighing kNodeWeight plus its
  // text, are expected to pass it with the message used when no alias is involved.
  std::string many = "[";
  for (int i = 0; i < 200000; ++i) many += "1,";
  many += "]";
  auto r = read_document(many);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("document expands beyond the size limit"), std::string::npos) << r.error();
}

TEST(ReadDocument, AnchorsMayBeRedefinedAndAliasesSeeTheLatest) {
  // The anchor table is keyed by name and overwritten on redefinition, so c takes b's 2. An anchor
  // is only recorded when its node is finished, so in [*x] the inner alias is still unknown.
  EXPECT_EQ(read_ok("a: &x 1\nb: &x 2\nc: *x\n"),
            map({{"a", Value::integer(1)}, {"b", Value::integer(2)}, {"c", Value::integer(2)}}));
  // An anchor is usable only once its node is complete.
  EXPECT_FALSE(read_document("a: &x [*x]\n").ok());
}

}  // namespace
}  // namespace quillory::yaml
