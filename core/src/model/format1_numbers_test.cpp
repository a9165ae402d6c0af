/*
 * Tests that check_format1_numbers judges each JSON number by the text it was written with. They
 * also check that a walk over nested values reports only its first failure, and that the two
 * Status wrappers turn that message into CorruptData or Validation errors. Every expected message
 * is a fixed prefix followed by the offending text as written.
 */
#include "model/format1_numbers.h"

#include <gtest/gtest.h>

#include "json/reader.h"

namespace quillory {
namespace {

// Prefix for integers beyond ±(2^53-1) that the cases still place here, up to -9223372036854775808
// and 18446744073709551615.
const std::string kRange = "Workspace Format 1 整数必须位于 [-9007199254740991, 9007199254740991]：";
// Prefix for integers past those, such as 18446744073709551616 or -9223372036854775809.
const std::string kBeyond = "Workspace Format 1 整数超出安全整数范围：";
// Prefix for values that overflow binary64; underflow toward zero is not a failure.
const std::string kNotFinite = "Workspace Format 1 浮点数必须是有限 IEEE-754 binary64 值：";

struct NumberCase {
  std::string text;
  std::string expected;  // empty: passes
};

// Worked bounds: 0.001e312 is 1e309, above the largest finite binary64 value of about 1.798e308,
// so it fails, while 1000e-330 is 1e-327 and only underflows, so it passes. A 1 with 308 zeros and
// .5 is about 1e308 and passes; with 309 zeros it is about 1e309 and fails.
TEST(Format1NumbersTest, NumbersAreJudgedByTheirText) {
  const NumberCase cases[] = {
      {"0", ""},
      {"-0", ""},
      {"9007199254740991", ""},
      {"-9007199254740991", ""},
      {"9007199254740992", kRange + "9007199254740992"},
      {"-9007199254740992", kRange + "-9007199254740992"},
      {"9223372036854775807", kRange + "9223372036854775807"},
      {"-9223372036854775808", kRange + "-9223372036854775808"},
      {"18446744073709551615", kRange + "18446744073709551615"},
      {"18446744073709551616", kBeyond + "18446744073709551616"},
      {"-9223372036854775809", kBeyond + "-9223372036854775809"},
      {"123456789012345678901234567890", kBeyond + "123456789012345678901234567890"},
      {"1E5", ""},
      {"2.0", ""},
      {"0.5", ""},
      {"-0.0", ""},
      {"1.7976931348623157e308", ""},
      {"1e400", kNotFinite + "1e400"},
      {"-1e400", kNotFinite + "-1e400"},
      {"1.50e400", kNotFinite + "1.50e400"},
      {"1e-400", ""},
      {"-1e-400", ""},
      {"0.0000001e-330", ""},
      {"1000e-330", ""},
      {"0.001e312", kNotFinite + "0.001e312"},
      {"1e99999999999999999999999", kNotFinite + "1e99999999999999999999999"},
      {"1e-99999999999999999999999", ""},
      {"0e999999", ""},
      // Settled by the text's length alone, and the texts just past that.
      {"999999999999999", ""},
      {"-999999999999999", ""},
      {"1000000000000000", ""},
      {"-0.000", ""},
      {"007", ""},
      {"1" + std::string(299, '0') + ".5", ""},
      {"1" + std::string(308, '0') + ".5", ""},
      {"1" + std::string(309, '0') + ".5", kNotFinite + "1" + std::string(309, '0') + ".5"},
      {"-1" + std::string(309, '9') + ".0", kNotFinite + "-1" + std::string(309, '9') + ".0"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    const auto failure = check_format1_numbers(json::Value::number(c.text));
    if (c.expected.empty()) {
      EXPECT_EQ(failure, std::nullopt);
    } else {
      EXPECT_EQ(failure, c.expected);
    }
  }
}

// y is the first failure reached: the value under x is a string, a holds no number, and c's 1e400
// would fail too but is never reported.
TEST(Format1NumbersTest, WalkStopsAtTheFirstFailureDepthFirst) {
  auto value = json::parse_json_value(
      "{\"b\":[1,{\"x\":\"9007199254740993\",\"y\":9007199254740993}],\"a\":{\"k\":true},"
      "\"c\":1e400}");
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(check_format1_numbers(value.value()), kRange + "9007199254740993");
  // A string of digits is not a number, and a default value holds none, so neither fails.
  EXPECT_EQ(check_format1_numbers(json::Value("9007199254740993")), std::nullopt);
  EXPECT_EQ(check_format1_numbers(json::Value()), std::nullopt);
}

// The failing number sits inside an array, and the wrapper must carry the walk's message
// unchanged.
TEST(Format1NumbersTest, ValueCheckIsCorruptData) {
  EXPECT_TRUE(check_format1_value(json::Value::number("1")).ok());
  const Status status = check_format1_value(json::Value(json::Array{json::Value::number("1e400")}));
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().code, ErrorCode::CorruptData);
  EXPECT_EQ(status.error().message, kNotFinite + "1e400");
  EXPECT_FALSE(status.error().retryable);
  EXPECT_TRUE(status.error().context.empty());
}

// With the revision in range, the field's failure names its own text. Once the revision is out of
// range it is reported first, with the word revision in place of a number, although the field is
// still bad.
TEST(Format1NumbersTest, DocumentCheckNamesRevisionThenFields) {
  EntityDocument document;
  document.envelope.revision = 9007199254740991;
  document.fields.push_back({"rank", json::Value::number("-9007199254740992")});
  Status status = check_document_numbers(document);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().code, ErrorCode::Validation);
  EXPECT_EQ(status.error().message, kRange + "-9007199254740992");
  EXPECT_FALSE(status.error().retryable);
  EXPECT_TRUE(status.error().context.empty());

  document.envelope.revision = 9007199254740992;
  status = check_document_numbers(document);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().code, ErrorCode::Validation);
  EXPECT_EQ(status.error().message, kRange + "revision");

  // -9007199254740991 is the lowest allowed integer, so the document passes.
  document.envelope.revision = 1;
  document.fields[0].value = json::Value::number("-9007199254740991");
  EXPECT_TRUE(check_document_numbers(document).ok());
}

}  // namespace
}  // namespace quillory
