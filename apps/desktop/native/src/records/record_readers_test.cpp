/*
 * Checks the readers that pull typed values out of a record's JSON fields: texts, 64-bit integers,
 * booleans, UUID references and lists of them, and numeric ids. Each test builds either a whole
 * record with stored_record or one value with parsed, then walks a case table. Each expectation is
 * tagged with its input, so a failing row names itself. The tables pin the strict rules: only the
 * exact JSON kind counts, field names match byte for byte, and malformed input yields the empty or
 * absent answer rather than an error.
 */
#include "records/record_readers.h"

#include <gtest/gtest.h>

#include "records/numeric_id.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::parsed;
using testing::stored_record;

// kId is the record's own id and the first reference in list cases; kOther is the second, so the
// list cases can show order and repeats.
constexpr std::string_view kId = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr std::string_view kOther = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Assumes the text parses; it is used only on the two constants above.
Uuid uuid(std::string_view text) { return Uuid::parse(text).value(); }

// record_text answers "" for any field that is not a string, and for a missing field.
// record_optional_text also treats an empty string like a missing field, so "empty" gives nullopt
// while "a" gives "x".
TEST(RecordReadersTest, TextsAndTheirDefaults) {
  const EntityDocument record = stored_record(
      "person", kId, R"({"a":"x","empty":"","num":5,"flag":true,"list":["x"],"nul":null})");
  struct Case {
    std::string_view field;
    std::string text;
    std::optional<std::string> optional;
  };
  const Case cases[] = {
      {"a", "x", "x"},         {"empty", "", std::nullopt}, {"num", "", std::nullopt},
      {"flag", "", std::nullopt}, {"list", "", std::nullopt}, {"nul", "", std::nullopt},
      {"absent", "", std::nullopt}, {"A", "", std::nullopt},  // byte-for-byte names
  };
  for (const Case& c : cases) {
    EXPECT_EQ(record_text(record, c.field), c.text) << c.field;
    EXPECT_EQ(record_optional_text(record, c.field), c.optional) << c.field;
  }
  // Envelope keys are not fields.
  EXPECT_EQ(record_text(record, "id"), "");
  // The envelope readers answer from the envelope, not from the fields. record_id is numeric_id of
  // the parsed envelope id.
  EXPECT_EQ(record_updated_at(record), "2024-05-01T08:30:00+00:00");
  EXPECT_EQ(record_entity_id(record), kId);
  EXPECT_EQ(record_id(record), numeric_id(uuid(kId)));
}

// Only a JSON integer literal within int64 is read. "-0" gives 0, and one past INT64_MAX is
// rejected rather than wrapped. Integral floats such as 4.0 or 4e0, quoted digits, booleans and
// null are also rejected.
TEST(RecordReadersTest, IntegersOnlyFromIntegerLiterals) {
  struct Case {
    std::string_view stored;
    std::optional<int64_t> value;
  };
  const Case cases[] = {
      {"4", 4},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775807", INT64_MAX},
      {"-0", 0},
      {"9223372036854775808", std::nullopt},
      {"4.0", std::nullopt},
      {"4e0", std::nullopt},
      {"\"4\"", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
  };
  for (const Case& c : cases) {
    const json::Value value = parsed(c.stored);
    EXPECT_EQ(integer_value(&value), c.value) << c.stored;
    // integer_or must agree with integer_value and fall back exactly where it is empty: "4.0"
    // answers 3, and so does a null pointer.
    EXPECT_EQ(integer_or(&value, 3), c.value.value_or(3)) << c.stored;
  }
  EXPECT_EQ(integer_or(nullptr, 3), 3);
}

// Only JSON true is true; the string "true", 1, false, null and a null pointer are all false.
TEST(RecordReadersTest, TrueOnlyForJsonTrue) {
  const std::pair<std::string_view, bool> cases[] = {
      {"true", true}, {"false", false}, {"\"true\"", false}, {"1", false}, {"null", false}};
  for (const auto& [stored, expected] : cases) {
    const json::Value value = parsed(stored);
    EXPECT_EQ(is_true(&value), expected) << stored;
  }
  EXPECT_FALSE(is_true(nullptr));
}

TEST(RecordReadersTest, ReferencesInEveryUuidForm) {
  const Uuid id = uuid(kId);
  const std::string_view forms[] = {
      "0f8fad5b-d9cb-469f-a165-70867728950e",
      "0F8FAD5B-D9CB-469F-A165-70867728950E",
      "0f8fad5bd9cb469fa16570867728950e",
      "{0f8fad5b-d9cb-469f-a165-70867728950e}",
      "urn:uuid:0f8fad5b-d9cb-469f-a165-70867728950e",
      "urn:uuid:0F8FAD5B-D9CB-469F-A165-70867728950E",
  };
  for (std::string_view form : forms) {
    // The value is built from the text itself, not parsed, so it holds the form without JSON
    // quotes.
    const json::Value value{form};
    EXPECT_EQ(reference_value(&value), id) << form;
    EXPECT_EQ(numeric_id_value(&value), numeric_id(id)) << form;
  }
  // These inputs are JSON source. A single reference with a leading blank is not trimmed, and a
  // truncated id, a number, null or an array is no reference.
  for (std::string_view bad : {R"("")", R"(" 0f8fad5b-d9cb-469f-a165-70867728950e")",
                               R"("0f8fad5b-d9cb-469f-a165-70867728950")", "5", "null",
                               R"(["0f8fad5b-d9cb-469f-a165-70867728950e"])"}) {
    const json::Value value = parsed(bad);
    EXPECT_EQ(reference_value(&value), std::nullopt) << bad;
  }
  EXPECT_EQ(reference_value(nullptr), std::nullopt);
}

// An array keeps, in order and with repeats, each element that reads as a UUID, skipping
// non-strings and bad texts. A string is split on commas, each piece is trimmed of Unicode white
// space, and empty or bad pieces are dropped. Any other kind gives an empty list.
TEST(RecordReadersTest, ReferenceListsAsArrayOrCommaText) {
  const Uuid a = uuid(kId);
  const Uuid b = uuid(kOther);
  struct Case {
    std::string stored;
    std::vector<Uuid> ids;
  };
  const Case cases[] = {
      {R"(["0f8fad5b-d9cb-469f-a165-70867728950e", 5, null, "nope",
           "{7C9E6679-7425-40DE-944B-E07FC1F90AE7}", "0f8fad5b-d9cb-469f-a165-70867728950e"])",
       {a, b, a}},
      // Array elements are taken as they stand: a padded text is no UUID.
      {R"([" 0f8fad5b-d9cb-469f-a165-70867728950e"])", {}},
      {R"("0f8fad5b-d9cb-469f-a165-70867728950e, 7c9e6679742540de944be07fc1f90ae7")", {a, b}},
      {"\"\u30000f8fad5b-d9cb-469f-a165-70867728950e\u3000,,x, urn:uuid:" + std::string(kOther) +
           " ,\"",
       {a, b}},
      {R"("0f8fad5b-d9cb-469f-a165-70867728950e")", {a}},
      {R"("")", {}},
      {"5", {}},
      {"null", {}},
      {R"({"0f8fad5b-d9cb-469f-a165-70867728950e":1})", {}},
  };
  for (const Case& c : cases) {
    const json::Value value = parsed(c.stored);
    EXPECT_EQ(reference_list_value(&value), c.ids) << c.stored;
  }
  EXPECT_TRUE(reference_list_value(nullptr).empty());
}

// Integer elements are kept as they are and UUID texts become numeric_id values: 1.5, "x" and null
// are dropped, and -3 stays. A string field is not split, and the digit string "12" is no
// reference for record_numeric_id.
TEST(RecordReadersTest, NumericIdArraysKeepIntegersAndConvertUuids) {
  const EntityDocument record = stored_record(
      "person", kId,
      R"({"tag_ids":[12,"7c9e6679-7425-40de-944b-e07fc1f90ae7",1.5,"x",null,-3],
          "organization_id":"{0F8FAD5B-D9CB-469F-A165-70867728950E}","text_ids":"12"})");
  EXPECT_EQ(record_numeric_id_array(record, "tag_ids"),
            (std::vector<int64_t>{12, numeric_id(uuid(kOther)), -3}));
  EXPECT_TRUE(record_numeric_id_array(record, "text_ids").empty());
  EXPECT_TRUE(record_numeric_id_array(record, "absent").empty());
  EXPECT_EQ(record_numeric_id(record, "organization_id"), numeric_id(uuid(kId)));
  EXPECT_EQ(record_numeric_id(record, "text_ids"), std::nullopt);
}

}  // namespace
}  // namespace quillory
