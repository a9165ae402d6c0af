/*
 * Checks the integer readers at the edges of their ranges and against non-integer texts, the
 * double reader's choice of infinity or zero for out-of-range texts, and the exponent-free display
 * of doubles.
 */
#include "json/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quillory::json {
namespace {

TEST(NumberText, IntegersThatFit) {
  // The largest uint64_t fits and one more does not.
  EXPECT_EQ(u64_from_number_text("18446744073709551615"), std::optional<uint64_t>(18446744073709551615ULL));
  EXPECT_EQ(u64_from_number_text("18446744073709551616"), std::nullopt);
  EXPECT_EQ(u64_from_number_text("-1"), std::nullopt);
  EXPECT_EQ(u64_from_number_text("1.0"), std::nullopt);
  EXPECT_EQ(i64_from_number_text("-9223372036854775808"), std::optional<int64_t>(INT64_MIN));
  EXPECT_EQ(i64_from_number_text("-9223372036854775809"), std::nullopt);
  EXPECT_EQ(i64_from_number_text("-0"), std::optional<int64_t>(0));
  EXPECT_EQ(i64_from_number_text("1e2"), std::nullopt);
}

TEST(NumberText, FloatValues) {
  EXPECT_EQ(double_from_number_text("1.5"), 1.5);
  EXPECT_EQ(double_from_number_text("-2E-3"), -0.002);
  EXPECT_EQ(double_from_number_text("1e400"), std::numeric_limits<double>::infinity());
  // No nonzero digit before the point, so the fraction's leading zeros decide, and the value is
  // still too large.
  EXPECT_EQ(double_from_number_text("-0.0001e400"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(double_from_number_text("1e-400"), 0.0);
  EXPECT_EQ(double_from_number_text("123e-500"), 0.0);
}

TEST(NumberText, FloatDisplay) {
  const std::pair<double, std::string> cases[] = {
      {1.5, "1.5"},
      {100.0, "100.0"},
      {0.1, "0.1"},
      {1e-7, "0.0000001"},
      {1e20, "100000000000000000000.0"},
      {1.8446744073709552e19, "18446744073709552000.0"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {-2.5e-3, "-0.0025"},
      {123.456, "123.456"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  // 1.8446744073709552e19 has 17 significant digits, padded with three zeros to reach the 20
  // digits before the point.
  for (const auto& [value, text] : cases) EXPECT_EQ(float_display_text(value), text) << text;
}

}  // namespace
}  // namespace quillory::json
