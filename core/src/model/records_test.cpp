// The manifest and tombstone records share the envelope's reader; these tests cover what
// differs: their fields, the optional creator and their sorted JSON objects.

#include "model/manifest.h"
#include "model/tombstone.h"

#include <gtest/gtest.h>

#include "json/reader.h"
#include "json/writer.h"

namespace quillory {
namespace {

// Two canonical lowercase UUIDs, used as the record ids and as the creator or updater.
constexpr std::string_view kWorkspace = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr std::string_view kDevice = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// A parse failure fails the test but still yields a default (null) Value, so the reader under test
// runs and reports its own fault.
json::Value parse(std::string_view text) {
  auto parsed = json::parse_json_value(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? parsed.value() : json::Value();
}

// Builds a manifest object with the four required members; a non-empty extra is appended after a
// comma as further members, and an empty extra adds nothing.
std::string manifest_text(std::string_view extra) {
  std::string text = "{\"format\":\"quillory-workspace\",\"format_version\":1,\"workspace_id\":\"" +
                     std::string(kWorkspace) + "\",\"created_at\":\"2024-05-01T08:30:00Z\"";
  if (!extra.empty()) text += "," + std::string(extra);
  return text + "}";
}

TEST(ManifestTest, CreatorIsOptional) {
  // An absent created_by and an explicit null both read as no creator, while every other field
  // reads the same.
  for (std::string_view extra : {"", "\"created_by\":null"}) {
    SCOPED_TRACE(extra);
    auto read = manifest_from_json_value(parse(manifest_text(extra)));
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->format, "quillory-workspace");
    EXPECT_EQ(read->format_version, 1u);
    EXPECT_EQ(read->workspace_id.to_string(), kWorkspace);
    EXPECT_EQ(read->created_at.to_rfc3339(), "2024-05-01T08:30:00Z");
    EXPECT_FALSE(read->created_by.has_value());
  }
  auto with_creator =
      manifest_from_json_value(parse(manifest_text("\"created_by\":\"" + std::string(kDevice) + "\"")));
  ASSERT_TRUE(with_creator.ok()) << with_creator.error();
  ASSERT_TRUE(with_creator->created_by.has_value());
  EXPECT_EQ(with_creator->created_by->to_string(), kDevice);
}

// Each case must fail with exactly the given text, so a change in wording or in the order of
// checks shows up here.
TEST(ManifestTest, FaultsUseTheReaderTexts) {
  // The first two cases show that the first missing field in declared order is reported:
  // format_version when only format is given, and format when only format_version is given. The
  // uppercase UUID is refused even though it names the same device, and the four-element array
  // reports the expected count of five.
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"{\"format\":\"x\"}", "missing field `format_version`"},
      {"{\"format_version\":1}", "missing field `format`"},
      {manifest_text("\"created_by\":\"7C9E6679-7425-40DE-944B-E07FC1F90AE7\""),
       "canonical UUID must use lowercase hyphenated text"},
      {manifest_text("\"created_by\":1"), "invalid type: number, expected a string"},
      {manifest_text("\"format_version\":4294967296"), "invalid number"},
      {"[\"quillory-workspace\",1,\"" + std::string(kWorkspace) + "\",\"2024-05-01T08:30:00Z\"]",
       "invalid length 4, expected struct WorkspaceManifest with 5 elements"},
      {"\"quillory-workspace\"",
       "invalid type: string \"quillory-workspace\", expected struct WorkspaceManifest"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto read = manifest_from_json_value(parse(c.text));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), c.expected);
  }
}

// created_by may be left out of an object, yet the array form still needs its fifth position, and
// null there reads as no creator.
TEST(ManifestTest, ArrayFormNeedsAllFiveIncludingNullCreator) {
  auto read = manifest_from_json_value(parse(
      "[\"quillory-workspace\",1,\"" + std::string(kWorkspace) + "\",\"2024-05-01T08:30:00Z\",null]"));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_FALSE(read->created_by.has_value());
}

// The writer emits keys in sorted order and writes an absent creator as null. The manifest then
// reads back equal both without and with a creator.
TEST(ManifestTest, JsonValueIsSortedWithNullCreator) {
  WorkspaceManifest manifest;
  manifest.format = std::string(kManifestFormat);
  manifest.format_version = 1;
  manifest.workspace_id = Uuid::parse_canonical(kWorkspace).value();
  manifest.created_at = Timestamp::parse_rfc3339("2024-05-01T08:30:00Z").value();
  const json::Value value = manifest_to_json_value(manifest);
  EXPECT_EQ(json::to_compact(value),
            "{\"created_at\":\"2024-05-01T08:30:00Z\",\"created_by\":null,"
            "\"format\":\"quillory-workspace\",\"format_version\":1,\"workspace_id\":\"" +
                std::string(kWorkspace) + "\"}");
  auto read = manifest_from_json_value(value);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), manifest);

  manifest.created_by = Uuid::parse_canonical(kDevice).value();
  auto again = manifest_from_json_value(manifest_to_json_value(manifest));
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again.value(), manifest);
}

// The timestamp carries microseconds, so the round trip also checks that the fraction survives.
TombstoneRecord sample_tombstone() {
  TombstoneRecord record;
  record.entity_type = "person";
  record.id = Uuid::parse_canonical(kWorkspace).value();
  record.revision = 4;
  record.updated_at = Timestamp::parse_rfc3339("2024-05-01T08:30:00.123456Z").value();
  record.updated_by = Uuid::parse_canonical(kDevice).value();
  return record;
}

// schema_version 1 and type "tombstone" are not set on the sample; the writer adds them, and they
// appear in sorted key order.
TEST(TombstoneTest, JsonValueIsSortedAndReadsBack) {
  const json::Value value = tombstone_to_json_value(sample_tombstone());
  EXPECT_EQ(json::to_compact(value),
            "{\"entity_type\":\"person\",\"id\":\"" + std::string(kWorkspace) +
                "\",\"revision\":4,\"schema_version\":1,\"type\":\"tombstone\","
                "\"updated_at\":\"2024-05-01T08:30:00.123456Z\",\"updated_by\":\"" +
                std::string(kDevice) + "\"}");
  auto read = tombstone_from_json_value(value);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), sample_tombstone());
}

TEST(TombstoneTest, FaultsUseTheReaderTexts) {
  // Two required fields are removed, but only entity_type is reported, since missing fields are
  // checked in declared order.
  json::Value missing = tombstone_to_json_value(sample_tombstone());
  json::sorted_remove(missing.as_object(), "entity_type");
  json::sorted_remove(missing.as_object(), "updated_by");
  json::Value bad_revision = tombstone_to_json_value(sample_tombstone());
  // The revision becomes the number -4, which must be refused with the text "invalid number".
  json::sorted_insert(bad_revision.as_object(), "revision", json::Value::number("-4"));
  // The six-element array lacks only updated_by. The empty array fails at the first position,
  // reporting length 0. The default Value is null, which is neither object nor array.
  const struct {
    json::Value value;
    std::string expected;
  } cases[] = {
      {missing, "missing field `entity_type`"},
      {bad_revision, "invalid number"},
      {parse("[1,\"tombstone\",\"person\",\"" + std::string(kWorkspace) +
             "\",4,\"2024-05-01T08:30:00Z\"]"),
       "invalid length 6, expected struct TombstoneRecord with 7 elements"},
      {json::Value(json::Array{}), "invalid length 0, expected struct TombstoneRecord with 7 elements"},
      {json::Value(), "invalid type: null, expected struct TombstoneRecord"},
  };
  for (const auto& c : cases) {
    auto read = tombstone_from_json_value(c.value);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), c.expected);
  }
}

// The element order is schema_version, type, entity_type, id, revision, updated_at, updated_by.
// Here the timestamp has no fraction.
TEST(TombstoneTest, ArrayFormOfSevenReads) {
  auto read = tombstone_from_json_value(parse("[1,\"tombstone\",\"person\",\"" +
                                              std::string(kWorkspace) + "\",4,\"2024-05-01T08:30:00Z\",\"" +
                                              std::string(kDevice) + "\"]"));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->entity_type, "person");
  EXPECT_EQ(read->updated_by.to_string(), kDevice);
}

}  // namespace
}  // namespace quillory
