/*
 * Tests the typing of plain scalars, the zero-padded digit check and the float text round trip.
 * The first test walks a table of texts through classify_plain, checking the type and, for the
 * typed kinds, the value written back; for String and WideInteger it checks that the output is
 * left as it was. The float tests check the exact text float_text gives for chosen values and then
 * read that text back with classify_plain. They also read back the text of pseudo-random bit
 * patterns with parse_decimal_float, so that writer output and reader typing are checked against
 * each other.
 */
#include "yaml/scalar.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace quillory::yaml {
namespace {

// One typing expectation; `value` is compared only when `type` is Null, Bool, Integer or Float, so
// the `{}` given for the other kinds is never looked at.
struct TypingCase {
  const char* text;
  PlainType type;
  Value value;  // for the typed kinds
};

TEST(PlainScalarTyping, TypesEveryFormAsTheFrontmatterRulesSay) {
  const double inf = std::numeric_limits<double>::infinity();
  // Some neighbouring cases fall on different sides of a rule: "0123" is a String but "012.5" a
  // Float, "1e400" overflows and stays a String while "1e-400" underflows to a zero that keeps its
  // sign, and "+.INF" is a Float but "+.nan" a String. The NaN entries pass because Value equality
  // treats every NaN as equal to every NaN.
  const TypingCase cases[] = {
      {"", PlainType::Null, Value()},
      {"~", PlainType::Null, Value()},
      {"null", PlainType::Null, Value()},
      {"Null", PlainType::Null, Value()},
      {"NULL", PlainType::Null, Value()},
      {"nULL", PlainType::String, {}},
      {"true", PlainType::Bool, Value(true)},
      {"True", PlainType::Bool, Value(true)},
      {"TRUE", PlainType::Bool, Value(true)},
      {"false", PlainType::Bool, Value(false)},
      {"FALSE", PlainType::Bool, Value(false)},
      {"yes", PlainType::String, {}},
      {"tRUE", PlainType::String, {}},
      {"0", PlainType::Integer, Value::integer(0)},
      {"-0", PlainType::Integer, Value::integer(0)},
      {"+12", PlainType::Integer, Value::integer(12)},
      {"-12", PlainType::Integer, Value::integer(-12)},
      {"0x1F", PlainType::Integer, Value::integer(31)},
      {"0xff", PlainType::Integer, Value::integer(255)},
      {"-0x10", PlainType::Integer, Value::integer(-16)},
      {"0o17", PlainType::Integer, Value::integer(15)},
      {"0b101", PlainType::Integer, Value::integer(5)},
      {"+0b1", PlainType::Integer, Value::integer(1)},
      {"9223372036854775807", PlainType::Integer, Value::integer(INT64_MAX)},
      {"-9223372036854775808", PlainType::Integer, Value::integer(INT64_MIN)},
      {"18446744073709551615", PlainType::Integer, Value::unsigned_integer(UINT64_MAX)},
      {"0xFFFFFFFFFFFFFFFF", PlainType::Integer, Value::unsigned_integer(UINT64_MAX)},
      {"18446744073709551616", PlainType::WideInteger, {}},
      {"-9223372036854775809", PlainType::WideInteger, {}},
      {"0x10000000000000000", PlainType::WideInteger, {}},
      {"0123", PlainType::String, {}},
      {"-012", PlainType::String, {}},
      {"00", PlainType::String, {}},
      {"0123456789012345678901234", PlainType::String, {}},
      {"0x", PlainType::String, {}},
      {"0X1F", PlainType::String, {}},
      {"0o8", PlainType::String, {}},
      {"0b2", PlainType::String, {}},
      {"1_000", PlainType::String, {}},
      {"+-1", PlainType::String, {}},
      {"1.5", PlainType::Float, Value(1.5)},
      {"1e3", PlainType::Float, Value(1000.0)},
      {"1E3", PlainType::Float, Value(1000.0)},
      {".5", PlainType::Float, Value(0.5)},
      {"-.5", PlainType::Float, Value(-0.5)},
      {"1.", PlainType::Float, Value(1.0)},
      {"+1.5e-2", PlainType::Float, Value(0.015)},
      {"012.5", PlainType::Float, Value(12.5)},
      {"-0.0", PlainType::Float, Value(-0.0)},
      {"1e-400", PlainType::Float, Value(0.0)},
      {"-1e-400", PlainType::Float, Value(-0.0)},
      {"1e400", PlainType::String, {}},
      {"-1e400", PlainType::String, {}},
      {"0.000e999999999999", PlainType::Float, Value(0.0)},
      {".inf", PlainType::Float, Value(inf)},
      {".Inf", PlainType::Float, Value(inf)},
      {"+.INF", PlainType::Float, Value(inf)},
      {"-.inf", PlainType::Float, Value(-inf)},
      {"-.Inf", PlainType::Float, Value(-inf)},
      {".nan", PlainType::Float, Value(std::nan(""))},
      {".NaN", PlainType::Float, Value(std::nan(""))},
      {".NAN", PlainType::Float, Value(std::nan(""))},
      {"+.nan", PlainType::String, {}},
      {"-.nan", PlainType::String, {}},
      {"inf", PlainType::String, {}},
      {"nan", PlainType::String, {}},
      {"infinity", PlainType::String, {}},
      {".", PlainType::String, {}},
      {"1e", PlainType::String, {}},
      {"e5", PlainType::String, {}},
      {"1.5.2", PlainType::String, {}},
      {"0x1p3", PlainType::String, {}},
      {"2024-01-02", PlainType::String, {}},
      {"-", PlainType::String, {}},
      {"hello", PlainType::String, {}},
  };
  for (const TypingCase& c : cases) {
    // A string sentinel: if classify_plain wrote anything for a String or WideInteger text, this
    // comparison would fail.
    Value value("untouched");
    EXPECT_EQ(classify_plain(c.text, &value), c.type) << c.text;
    if (c.type == PlainType::String || c.type == PlainType::WideInteger) {
      EXPECT_EQ(value, Value("untouched")) << c.text;
    } else {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// INT64_MAX still fits Int, while one more (9223372036854775808) is an Integer held as UInt, as
// Value::unsigned_integer stores it.
TEST(PlainScalarTyping, IntegersAreHeldSignedWhenTheyFit) {
  Value v;
  ASSERT_EQ(classify_plain("9223372036854775807", &v), PlainType::Integer);
  EXPECT_TRUE(v.is_int());
  ASSERT_EQ(classify_plain("9223372036854775808", &v), PlainType::Integer);
  EXPECT_TRUE(v.is_uint());
  EXPECT_EQ(v.as_uint(), 9223372036854775808ULL);
}

TEST(PlainScalarTyping, TellsZeroPaddedDigitStrings) {
  for (const char* text : {"0123", "-012", "+00", "00"}) EXPECT_TRUE(is_zero_padded_digits(text)) << text;
  // "0" and "-0" are not padded because no digit follows the leading zero, "012.5" and "0x12" are
  // not all decimal digits, and the empty text has no digits at all.
  for (const char* text : {"0", "-0", "123", "0x12", "012.5", "0a", ""}) EXPECT_FALSE(is_zero_padded_digits(text)) << text;
}

TEST(FloatText, IsTheShortestTextThatStaysAFloat) {
  // The expected texts show where the exponent form begins: 1e15 is written in full with ".0" and
  // 1e16 as an exponent, 0.00001 in full and 0.000001 as 1e-6. -0.0 keeps its sign because Value
  // equality compares float bits.
  const std::pair<double, const char*> cases[] = {
      {2.0, "2.0"},
      {1.5, "1.5"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {100.0, "100.0"},
      {1e20, "1e20"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},
      {0.000001, "1e-6"},
      {123.456, "123.456"},
      {12345678901234567890.5, "1.2345678901234567e19"},
      {1.5e-7, "1.5e-7"},
      {1e300, "1e300"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
      {std::numeric_limits<double>::infinity(), ".inf"},
      {-std::numeric_limits<double>::infinity(), "-.inf"},
      {std::nan(""), ".nan"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(float_text(value), text);
    Value back;
    // Each expected text must also come back as a Float with the same bits, so a text such as "2"
    // (an Integer) would fail here.
    EXPECT_EQ(classify_plain(text, &back), PlainType::Float) << text;
    EXPECT_EQ(back, Value(value)) << text;
  }
}

TEST(FloatText, ReadsBackForManyValues) {
  // Each step wraps modulo 2^64, so the bit patterns spread over many exponents and mantissas.
  uint64_t bits = 0x3ff0000000000001ULL;
  for (int i = 0; i < 2000; ++i) {
    bits = bits * 6364136223846793005ULL + 1442695040888963407ULL;
    double d = std::bit_cast<double>(bits);
    // Infinities and NaNs are skipped because parse_decimal_float reads only decimal texts and
    // gives no value for ".inf" or ".nan".
    if (!std::isfinite(d)) continue;
    std::string text = float_text(d);
    // The optional is compared with plain double ==, so here 0.0 and -0.0 count as the same value;
    // the sign of zero is checked in the test above.
    EXPECT_EQ(parse_decimal_float(text), d) << text;
    EXPECT_EQ(classify_plain(text), PlainType::Float) << text;
  }
}

}  // namespace
}  // namespace quillory::yaml
