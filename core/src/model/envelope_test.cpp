/*
 * Tests the envelope reader and both writers against JSON text. A fixed valid envelope is built as
 * text; envelope_text splices overriding members into it and `without` removes keys, and each case
 * checks either success or the reader's exact error text. Separate tests cover the array form,
 * whole values of other kinds, string escaping in error descriptions, the unsigned number readers
 * taken straight from number text, and the optional UUID reader.
 */
#include <array>
#include <optional>

#include "model/envelope.h"

#include <gtest/gtest.h>

#include "json/reader.h"
#include "json/writer.h"

namespace quillory {
namespace {

// Lowercase canonical UUID texts used as the id and the writer throughout.
constexpr std::string_view kId = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr std::string_view kWriter = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
// The text expected from the general UUID parser for every non-canonical spelling.
constexpr std::string_view kCanonical = "canonical UUID must use lowercase hyphenated text";

json::Value parse(std::string_view text) {
  auto parsed = json::parse_json_value(text);
  EXPECT_TRUE(parsed.ok()) << text;
  // On a parse failure the test is marked failed and a null value is returned, so the case still
  // runs and fails with a whole-record type error instead of crashing.
  return parsed.ok() ? parsed.value() : json::Value();
}

// A valid envelope object with `replacement` spliced in after the opening brace; a
// later member of the same key wins when the text is read.
std::string envelope_text(std::string_view replacement = "") {
  std::string text = "{\"schema_version\":1,\"type\":\"person\",\"id\":\"" + std::string(kId) +
                     "\",\"revision\":3,\"updated_at\":\"2024-05-01T08:30:00Z\",\"updated_by\":\"" +
                     std::string(kWriter) + "\"";
  // The comma is added only when something is spliced in, which keeps the object valid JSON.
  if (!replacement.empty()) {
    text += ',';
    text += replacement;
  }
  return text + "}";
}

EntityEnvelope sample_envelope() {
  EntityEnvelope envelope;
  envelope.schema_version = 1;
  envelope.type = "person";
  envelope.id = Uuid::parse_canonical(kId).value();
  envelope.revision = 3;
  // Half a second is kept here so that the writers' output shows the fraction as ".500Z", unlike
  // the whole-second time in envelope_text.
  envelope.updated_at = Timestamp::parse_rfc3339("2024-05-01T08:30:00.5Z").value();
  envelope.updated_by = Uuid::parse_canonical(kWriter).value();
  return envelope;
}

TEST(EnvelopeTest, ReadsAValidObject) {
  auto read = envelope_from_json_value(parse(envelope_text()));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->schema_version, 1u);
  EXPECT_EQ(read->type, "person");
  EXPECT_EQ(read->id.to_string(), kId);
  EXPECT_EQ(read->revision, 3u);
  // A time with whole seconds is written back without any fraction.
  EXPECT_EQ(read->updated_at.to_rfc3339(), "2024-05-01T08:30:00Z");
  EXPECT_EQ(read->updated_by.to_string(), kWriter);
}

TEST(EnvelopeTest, WritesCompactTextInDeclaredOrder) {
  // The writer appends, so the prefix must survive in front of the object.
  std::string out = "prefix:";
  write_envelope_json(sample_envelope(), out);
  EXPECT_EQ(out, "prefix:{\"schema_version\":1,\"type\":\"person\",\"id\":\"" + std::string(kId) +
                     "\",\"revision\":3,\"updated_at\":\"2024-05-01T08:30:00.500Z\","
                     "\"updated_by\":\"" + std::string(kWriter) + "\"}");
}

TEST(EnvelopeTest, JsonObjectIsSortedAndReadsBack) {
  const json::Value object = envelope_to_json_object(sample_envelope());
  EXPECT_EQ(json::to_compact(object),
            "{\"id\":\"" + std::string(kId) + "\",\"revision\":3,\"schema_version\":1,"
            "\"type\":\"person\",\"updated_at\":\"2024-05-01T08:30:00.500Z\",\"updated_by\":\"" +
                std::string(kWriter) + "\"}");
  // The sorted object reads back to an equal envelope, half second included.
  auto read = envelope_from_json_value(object);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), sample_envelope());
}

struct ObjectCase {
  std::string name;
  std::string text;
  std::string expected;  // empty: the read succeeds
};

class EnvelopeObjectTest : public testing::TestWithParam<ObjectCase> {};

TEST_P(EnvelopeObjectTest, ReadsOrFailsWithTheReaderText) {
  auto read = envelope_from_json_value(parse(GetParam().text));
  // An empty expected text marks a case that must succeed.
  if (GetParam().expected.empty()) {
    EXPECT_TRUE(read.ok()) << read.error();
  } else {
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), GetParam().expected);
  }
}

// Removes keys from the parsed object and writes it back compactly, so the case text lacks those
// members.
std::string without(std::string text, std::initializer_list<std::string_view> keys) {
  json::Value value = parse(text);
  for (std::string_view key : keys) json::sorted_remove(value.as_object(), key);
  return json::to_compact(value);
}

// FirstFaultyKeyInByteOrder has two faulty members; the id error wins because "id" sorts before
// "revision". FaultBeatsMissing shows a faulty id reported although type is also missing. The
// schema_version and revision cases pin both bounds: 4294967295 and 18446744073709551615 pass, and
// one more fails. A time with a space and no offset fails inside the timestamp parser.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvelopeObjectTest,
    testing::Values(
        ObjectCase{"ExtraKeySkipped", envelope_text("\"title\":{\"x\":[1,2]}"), ""},
        ObjectCase{"MissingUpdatedBy", without(envelope_text(), {"updated_by"}),
                   "missing field `updated_by`"},
        ObjectCase{"FirstMissingInDeclaredOrder", without(envelope_text(), {"revision", "type"}),
                   "missing field `type`"},
        ObjectCase{"FirstFaultyKeyInByteOrder",
                   envelope_text("\"revision\":\"3\",\"id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\""),
                   std::string(kCanonical)},
        ObjectCase{"FaultBeatsMissing", without(envelope_text("\"id\":7"), {"type"}),
                   "invalid type: number, expected a string"},
        ObjectCase{"SchemaVersionFloat", envelope_text("\"schema_version\":1.0"), "invalid number"},
        ObjectCase{"SchemaVersionNegative", envelope_text("\"schema_version\":-1"), "invalid number"},
        ObjectCase{"SchemaVersionNegativeZero", envelope_text("\"schema_version\":-0"),
                   "invalid number"},
        ObjectCase{"SchemaVersionExponent", envelope_text("\"schema_version\":1e0"),
                   "invalid number"},
        ObjectCase{"SchemaVersionBeyondU32", envelope_text("\"schema_version\":4294967296"),
                   "invalid number"},
        ObjectCase{"SchemaVersionMaxU32", envelope_text("\"schema_version\":4294967295"), ""},
        ObjectCase{"SchemaVersionString", envelope_text("\"schema_version\":\"1\""),
                   "invalid type: string \"1\", expected u32"},
        ObjectCase{"RevisionMaxU64", envelope_text("\"revision\":18446744073709551615"), ""},
        ObjectCase{"RevisionBeyondU64", envelope_text("\"revision\":18446744073709551616"),
                   "invalid number"},
        ObjectCase{"RevisionBool", envelope_text("\"revision\":true"),
                   "invalid type: boolean `true`, expected u64"},
        ObjectCase{"TypeNull", envelope_text("\"type\":null"),
                   "invalid type: null, expected a string"},
        ObjectCase{"IdUpperCase", envelope_text("\"id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\""),
                   std::string(kCanonical)},
        ObjectCase{"IdBraced", envelope_text("\"id\":\"{0f8fad5b-d9cb-469f-a165-70867728950e}\""),
                   std::string(kCanonical)},
        ObjectCase{"IdUrn",
                   envelope_text("\"id\":\"urn:uuid:0f8fad5b-d9cb-469f-a165-70867728950e\""),
                   std::string(kCanonical)},
        ObjectCase{"IdSimple", envelope_text("\"id\":\"0f8fad5bd9cb469fa16570867728950e\""),
                   std::string(kCanonical)},
        ObjectCase{"IdEmpty", envelope_text("\"id\":\"\""), "invalid length: found 0"},
        ObjectCase{"UpdatedByArray", envelope_text("\"updated_by\":[]"),
                   "invalid type: sequence, expected a string"},
        ObjectCase{"UpdatedAtNumber", envelope_text("\"updated_at\":5"),
                   "invalid type: number, expected an RFC 3339 formatted date and time string"},
        ObjectCase{"UpdatedAtObject", envelope_text("\"updated_at\":{}"),
                   "invalid type: map, expected an RFC 3339 formatted date and time string"},
        ObjectCase{"UpdatedAtWithoutOffset", envelope_text("\"updated_at\":\"2024-05-01 10:30:00\""),
                   "premature end of input"}),
    [](const testing::TestParamInfo<ObjectCase>& info) { return info.param.name; });

// A space separator and an offset are accepted, and the time is normalised to UTC: 10:30 at +02:00
// becomes 08:30Z.
TEST(EnvelopeTest, OffsetTimeIsReadAsUtcAndWrittenWithZ) {
  auto read =
      envelope_from_json_value(parse(envelope_text("\"updated_at\":\"2024-05-01 10:30:00+02:00\"")));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->updated_at.to_rfc3339(), "2024-05-01T08:30:00Z");
}

TEST(EnvelopeTest, KeyMetTwiceInAnUnsortedObjectIsRefused) {
  json::Value value = parse(envelope_text());
  // push_back appends without sorting, leaving "type" twice in the object; the reader refuses it,
  // unlike the parsed duplicates that envelope_text depends on.
  value.as_object().push_back({"type", json::Value("tag")});
  auto read = envelope_from_json_value(value);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), "duplicate field `type`");
}

// Values are taken by position in declared order, with no keys.
TEST(EnvelopeTest, ArrayFormReadsFieldsByPosition) {
  const std::string good = "[1,\"person\",\"" + std::string(kId) +
                           "\",3,\"2024-05-01T08:30:00Z\",\"" + std::string(kWriter) + "\"";
  auto read = envelope_from_json_value(parse(good + "]"));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->type, "person");
  EXPECT_EQ(read->revision, 3u);

  // Too few elements names the expected count of 6, too many asks for fewer; a faulty first
  // element is reported before the length, so ["1"] gives the u32 type error and not a length
  // error.
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"[]", "invalid length 0, expected struct EntityEnvelope with 6 elements"},
      {"[1,\"person\",\"" + std::string(kId) + "\",3,\"2024-05-01T08:30:00Z\"]",
       "invalid length 5, expected struct EntityEnvelope with 6 elements"},
      {good + ",null]", "invalid length 7, expected fewer elements in array"},
      {"[\"1\"]", "invalid type: string \"1\", expected u32"},
      {"[1,2,3,4,5,6]", "invalid type: number, expected a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto failed = envelope_from_json_value(parse(c.text));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), c.expected);
  }
}

// Values that are neither object nor array are refused with the record name as the expectation.
TEST(EnvelopeTest, OtherValueKindsAreRefusedAsWholeRecords) {
  const struct {
    json::Value value;
    std::string expected;
  } cases[] = {
      {json::Value(), "invalid type: null, expected struct EntityEnvelope"},
      {json::Value(false), "invalid type: boolean `false`, expected struct EntityEnvelope"},
      {json::Value::number("12"), "invalid type: number, expected struct EntityEnvelope"},
      {json::Value("x"), "invalid type: string \"x\", expected struct EntityEnvelope"},
  };
  for (const auto& c : cases) {
    auto read = envelope_from_json_value(c.value);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), c.expected);
  }
}

// Printable non-ASCII text passes unchanged, and the invalid byte 0xFF comes out as the UTF-8
// bytes of U+FFFD.
TEST(EnvelopeTest, StringDescriptionsEscapeLikeDebugOutput) {
  const struct {
    std::string text;
    std::string description;
  } cases[] = {
      {"", "string \"\""},
      {"a\"b\\c", "string \"a\\\"b\\\\c\""},
      {"line\nnext\ttab\r", "string \"line\\nnext\\ttab\\r\""},
      {std::string("nul\0", 4), "string \"nul\\0\""},
      {"\x01\x1f\x7f", "string \"\\u{1}\\u{1f}\\u{7f}\""},
      {"人员'名", "string \"人员'名\""},
      {"bad\xff", "string \"bad\xef\xbf\xbd\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(describe_json_value(json::Value(c.text)), c.description);
  }
  EXPECT_EQ(describe_json_value(json::Value(true)), "boolean `true`");
  EXPECT_EQ(describe_json_value(json::Value(json::Array{})), "sequence");
  EXPECT_EQ(invalid_type_message(json::Value(json::Object{}), "u32"),
            "invalid type: map, expected u32");
}

// Values are built straight from number text without the JSON parser, so "+7" and "007", which
// JSON grammar refuses, still reach the readers and are accepted; "-0", fractions and exponents
// fail, and each upper bound is inclusive.
TEST(EnvelopeTest, NumberReadersTakeTheTextOnly) {
  const struct {
    std::string text;
    std::optional<uint64_t> u64;
    std::optional<uint32_t> u32;
  } cases[] = {
      {"0", 0, 0},
      {"+7", 7, 7},
      {"007", 7, 7},
      {"4294967295", 4294967295u, 4294967295u},
      {"4294967296", 4294967296u, std::nullopt},
      {"18446744073709551615", UINT64_MAX, std::nullopt},
      {"18446744073709551616", std::nullopt, std::nullopt},
      {"-0", std::nullopt, std::nullopt},
      {"2.0", std::nullopt, std::nullopt},
      {"1e2", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto wide = u64_from_json_value(json::Value::number(c.text));
    auto narrow = u32_from_json_value(json::Value::number(c.text));
    // A failed read becomes nullopt so that success and value are compared in one step.
    EXPECT_EQ(wide.ok() ? std::optional<uint64_t>(wide.value()) : std::nullopt, c.u64);
    EXPECT_EQ(narrow.ok() ? std::optional<uint32_t>(narrow.value()) : std::nullopt, c.u32);
    if (!wide.ok()) {
      EXPECT_EQ(wide.error(), "invalid number");
    }
    if (!narrow.ok()) {
      EXPECT_EQ(narrow.error(), "invalid number");
    }
  }
}

// Null gives an empty optional; a boolean fails with the same "expected a string" text as the
// required reader.
TEST(EnvelopeTest, OptionalUuidTakesNull) {
  auto none = optional_canonical_uuid_from_value(json::Value());
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
  auto some = optional_canonical_uuid_from_value(json::Value(kWriter));
  ASSERT_TRUE(some.ok());
  EXPECT_EQ((*some)->to_string(), kWriter);
  auto wrong = optional_canonical_uuid_from_value(json::Value(false));
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error(), "invalid type: boolean `false`, expected a string");
}

}  // namespace
}  // namespace quillory
