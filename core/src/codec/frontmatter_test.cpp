/*
 * Tests both conversions in codec/frontmatter. YAML text is read with yaml::read_document,
 * converted, and compared as compact JSON text. JSON values parsed or built here are converted to
 * YAML nodes and compared node by node. The cases cover scalar keys as text, key collisions, tags
 * in both directions, and the limits of number conversion.
 */
#include "codec/frontmatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json/reader.h"
#include "json/writer.h"
#include "yaml/reader.h"

namespace quillory {
namespace {

// A failed YAML read records a failure and returns "". A refused conversion returns "error: " plus
// its message, so one string comparison covers both success and refusal.
std::string to_json(std::string_view yaml_text) {
  auto read = yaml::read_document(yaml_text);
  EXPECT_TRUE(read.ok()) << yaml_text;
  if (!read) return "";
  auto converted = frontmatter_to_json_value(std::move(read).value());
  if (!converted) return "error: " + converted.error();
  return json::to_compact(*converted);
}

TEST(FrontmatterToJsonValue, ConvertsEveryNode) {
  // The YAML hex 0x10 becomes 16. Floats keep a "." or an exponent (2.0, 100.0, 1e20), and 1.50
  // shortens to 1.5. On a key collision the later key wins. "!!str" resolves to its long tag and
  // gains one "!". The largest u64 stays an unsigned integer.
  const std::pair<const char*, const char*> cases[] = {
      {"a: ~\nb: true\nc: text\nd: -12\ne: 0x10\n", R"({"a":null,"b":true,"c":"text","d":-12,"e":16})"},
      {"a: 2.0\nb: 1.50\nc: 1e2\nd: -0.0\ne: 1e20\nf: 0.1\n", R"({"a":2.0,"b":1.5,"c":100.0,"d":-0.0,"e":1e20,"f":0.1})"},
      {"b: 1\na: [x, [y]]\n", R"({"a":["x",["y"]],"b":1})"},
      {"1: one\ntrue: t\nfalse: f\n1.5: f\n", R"({"1":"one","1.5":"f","false":"f","true":"t"})"},
      {"1: int\n'1': string\n", R"({"1":"string"})"},
      {"'1': string\n1: int\n", R"({"1":"int"})"},
      {"when: !date 2024\n", R"({"when":{"!date":2024}})"},
      {"x: !!str 12\n", R"({"x":{"!tag:yaml.org,2002:str":12}})"},
      {"x: !foo {b: 1, a: 2}\n", R"({"x":{"!foo":{"a":2,"b":1}}})"},
      {"~: null key\n", "error: key must be a string"},
      {"[a]: sequence key\n", "error: key must be a string"},
      {"{a: 1}: mapping key\n", "error: key must be a string"},
      {"!t k: tagged key\n", "error: key must be a string"},
      {"outer:\n  ~: deep\n", "error: key must be a string"},
      {"- 18446744073709551615\n", "[18446744073709551615]"},
  };
  for (const auto& [yaml_text, json_text] : cases) EXPECT_EQ(to_json(yaml_text), json_text) << yaml_text;
}

// Called directly with infinity, bypassing the number check, the conversion returns its own plain
// message.
TEST(FrontmatterToJsonValue, RefusesNonFiniteFloatsThatSlippedPastTheCheck) {
  auto converted = frontmatter_to_json_value(yaml::Value(std::numeric_limits<double>::infinity()));
  ASSERT_FALSE(converted.ok());
  EXPECT_EQ(converted.error(), "float .inf is not finite");
}

json::Value parse(std::string_view text) {
  auto parsed = json::parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? std::move(parsed).value() : json::Value();
}

// Keeps members in the given order without sorting, which json_to_yaml_value preserves.
json::Value object(std::initializer_list<std::pair<const char*, json::Value>> members) {
  json::Object o;
  for (const auto& [k, v] : members) o.push_back(json::Member{k, v});
  return json::Value(std::move(o));
}

// "-0" is an integer text and becomes integer 0, while "-0.0" stays the float -0.0. 1e-400
// underflows to 0.0, and the i64 and u64 bounds come through exactly.
TEST(JsonToYamlValue, ConvertsNumbersByTheirText) {
  auto converted = json_to_yaml_value(parse(
      R"([1, -0, 9223372036854775807, 18446744073709551615, -9223372036854775808, 1.50, 1e2, 1e-400, -0.0])"));
  ASSERT_TRUE(converted.ok());
  const yaml::Sequence& s = converted->as_sequence();
  EXPECT_EQ(s[0], yaml::Value::integer(1));
  EXPECT_EQ(s[1], yaml::Value::integer(0));
  EXPECT_EQ(s[2], yaml::Value::integer(INT64_MAX));
  EXPECT_EQ(s[3], yaml::Value::unsigned_integer(UINT64_MAX));
  EXPECT_EQ(s[4], yaml::Value::integer(INT64_MIN));
  EXPECT_EQ(s[5], yaml::Value(1.5));
  EXPECT_EQ(s[6], yaml::Value(100.0));
  EXPECT_EQ(s[7], yaml::Value(0.0));
  EXPECT_EQ(s[8], yaml::Value(-0.0));
}

// 18446744073709551616 is above u64 and -9223372036854775809 is below i64, so neither integer
// fits. Both floats overflow binary64.
TEST(JsonToYamlValue, RefusesNumbersWithoutAYamlForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"18446744073709551616", "Workspace Format 1 整数无法转换为 YAML Frontmatter。"},
      {"-9223372036854775809", "Workspace Format 1 整数无法转换为 YAML Frontmatter。"},
      {"1e400", "Workspace Format 1 浮点数无法转换为 IEEE-754 binary64。"},
      {"-1.5e999", "Workspace Format 1 浮点数无法转换为 IEEE-754 binary64。"},
  };
  for (const auto& [text, message] : cases) {
    auto converted = json_to_yaml_value(object({{"a", json::Value::number(text)}}));
    ASSERT_FALSE(converted.ok()) << text;
    EXPECT_EQ(converted.error(), CommandError::validation(message)) << text;
  }
}

TEST(JsonToYamlValue, TurnsOneMemberObjectsWithATagKeyIntoTaggedValues) {
  auto tagged = json_to_yaml_value(object({{"!date", json::Value::number("2024")}}));
  ASSERT_TRUE(tagged.ok());
  EXPECT_EQ(*tagged, yaml::Value::tagged("!date", yaml::Value::integer(2024)));

  // Keys a tag cannot carry unchanged stay keys, and so does a second tag on one node.
  for (const char* key : {"!", "!a b", "!!str", "!tag:yaml.org,2002:str", "date", "!a%41"}) {
    auto plain = json_to_yaml_value(object({{key, json::Value::number("1")}}));
    ASSERT_TRUE(plain.ok());
    EXPECT_TRUE(plain->is_mapping()) << key;
  }
  // The inner "!b" object becomes the tagged node. The outer "!a" cannot add a second tag to it,
  // so it stays a mapping key.
  auto nested = json_to_yaml_value(object({{"!a", object({{"!b", json::Value::number("1")}})}}));
  ASSERT_TRUE(nested.ok());
  ASSERT_TRUE(nested->is_mapping());
  EXPECT_EQ(nested->as_mapping()[0].value, yaml::Value::tagged("!b", yaml::Value::integer(1)));
  // A two-member object never becomes a tag, even when both keys are tags.
  auto two = json_to_yaml_value(object({{"!a", json::Value(1 == 1)}, {"!b", json::Value()}}));
  ASSERT_TRUE(two.ok());
  EXPECT_TRUE(two->is_mapping());
}

}  // namespace
}  // namespace quillory
