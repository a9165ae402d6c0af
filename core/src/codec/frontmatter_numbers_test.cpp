/*
 * Checks check_yaml_numbers against a table of values paired with the exact message or nullopt.
 * The table covers both range bounds, the non-finite floats, a string that looks like a number,
 * and which nested number is reported first.
 */
#include "codec/frontmatter_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quillory {
namespace {

const std::string kRange = "Workspace Format 1 整数必须位于 [-9007199254740991, 9007199254740991]：";
const std::string kNotFinite = "Workspace Format 1 浮点数必须是有限 IEEE-754 binary64 值：";

// Builds a mapping in the given entry order, so a case can put a bad key before or after a bad
// value.
yaml::Value map(std::initializer_list<std::pair<yaml::Value, yaml::Value>> entries) {
  yaml::Mapping m;
  for (const auto& [k, v] : entries) m.push_back(yaml::Entry{k, v});
  return yaml::Value(std::move(m));
}

TEST(CheckYamlNumbers, RefusesTheFirstNumberOutsideTheRules) {
  const double inf = std::numeric_limits<double>::infinity();
  // The mapping cases show that a key is checked before its own value, and entries are checked in
  // order. The inf value in the first entry is reported ahead of the bad key in the second. In the
  // sequence, -inf is reported and the later nan is never reached.
  const std::pair<yaml::Value, std::optional<std::string>> cases[] = {
      {yaml::Value::integer(9007199254740991), std::nullopt},
      {yaml::Value::integer(-9007199254740991), std::nullopt},
      {yaml::Value::integer(9007199254740992), kRange + "9007199254740992"},
      {yaml::Value::integer(-9007199254740992), kRange + "-9007199254740992"},
      {yaml::Value::unsigned_integer(UINT64_MAX), kRange + "18446744073709551615"},
      {yaml::Value(1.5), std::nullopt},
      {yaml::Value(inf), kNotFinite + ".inf"},
      {yaml::Value(-inf), kNotFinite + "-.inf"},
      {yaml::Value(std::nan("")), kNotFinite + ".nan"},
      {yaml::Value("9007199254740992"), std::nullopt},
      {map({{yaml::Value::integer(9007199254740992), "key first"}}), kRange + "9007199254740992"},
      {map({{"a", yaml::Value(inf)}, {yaml::Value::integer(-9007199254740992), "x"}}), kNotFinite + ".inf"},
      {map({{yaml::Value::integer(9007199254740993), yaml::Value(inf)}}), kRange + "9007199254740993"},
      {yaml::Value(yaml::Sequence{yaml::Value::integer(1), yaml::Value(-inf), yaml::Value(std::nan(""))}),
       kNotFinite + "-.inf"},
      {yaml::Value::tagged("!n", yaml::Value::integer(9007199254740992)), kRange + "9007199254740992"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(check_yaml_numbers(value), expected);
}

}  // namespace
}  // namespace quillory
