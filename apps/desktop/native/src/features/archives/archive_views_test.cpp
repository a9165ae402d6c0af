/*
 * Builds archive views from records stored in a snapshot that holds only the person Ada. It checks
 * a well-formed file archive, then records with wrong types, a deleted person and a person id that
 * is no UUID, which must all still produce a view.
 */
#include "features/archives/archive_views.h"

#include <gtest/gtest.h>

#include "records/numeric_id.h"
#include "records/test_snapshot.h"
#include "shapes/activity_test_support.h"

namespace quillory {
namespace {

using testing::indexed_records;
using testing::parsed;
using testing::stored_record;

constexpr std::string_view kAda = "0f8fad5b-d9cb-469f-a165-70867728950e";
// No person record exists under this UUID, so it stands for a deleted person.
constexpr std::string_view kGone = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
constexpr std::string_view kNote = "886313e1-3b8a-5372-9b90-0c9aee199e5d";

// Expected ids are computed through the same `numeric_id` the view uses.
int64_t number(std::string_view uuid) { return numeric_id(Uuid::parse(uuid).value()); }

class ArchiveViewsTest : public ::testing::Test {
 protected:
  IndexedSnapshot records = indexed_records({stored_record("person", kAda, R"({"name":"Ada"})")});
};

TEST_F(ArchiveViewsTest, StoredFileArchive) {
  // The person id is written in upper case without dashes yet still finds Ada. The extra sha256
  // key has no place in the view and is ignored.
  const EntityDocument archive = stored_record(
      "archive", kNote,
      R"({"person_id":"0F8FAD5BD9CB469FA16570867728950E","title":"合同","archive_type":"file",)"
      R"("file_name":"a.pdf","stored_path":"attachments/x","mime_type":"application/pdf",)"
      R"("size_bytes":2048,"sha256":"ab","parse_status":"parsed","parse_error":null,)"
      R"("parsed_summary":"s","parsed_fields":{"phone":"1"},"parsed_at":"p","applied_at":"a",)"
      R"("notes":"n","created_at":"c"})");
  const ArchiveDto dto = build_archive_dto(archive, records);
  EXPECT_EQ(dto.id, number(kNote));
  EXPECT_EQ(dto.person_id, number(kAda));
  EXPECT_EQ(dto.person_name, "Ada");
  EXPECT_EQ(dto.title, "合同");
  EXPECT_EQ(dto.archive_type, "file");
  EXPECT_EQ(dto.file_name, "a.pdf");
  EXPECT_EQ(dto.stored_path, "attachments/x");
  EXPECT_EQ(dto.mime_type, "application/pdf");
  EXPECT_EQ(dto.size_bytes, 2048);
  EXPECT_EQ(dto.parse_status, "parsed");
  EXPECT_EQ(dto.parse_error, std::nullopt);
  EXPECT_EQ(dto.parsed_summary, "s");
  EXPECT_EQ(dto.parsed_fields, parsed(R"({"phone":"1"})"));
  EXPECT_EQ(dto.parsed_at, "p");
  EXPECT_EQ(dto.applied_at, "a");
  EXPECT_EQ(dto.notes, "n");
  EXPECT_EQ(dto.created_at, "c");
  // The record holds no `updated_at`, yet the view has one.
  EXPECT_FALSE(dto.updated_at.empty());
}

TEST_F(ArchiveViewsTest, MalformedRecordTakesTheDefaults) {
  // A deleted person keeps its number; parsed_fields of another JSON type is shown as it is.
  const EntityDocument gone = stored_record(
      "archive", kNote,
      R"({"person_id":"7c9e6679-7425-40de-944b-e07fc1f90ae7","title":1,"archive_type":null,)"
      R"("file_name":"","size_bytes":"2048","notes":"","parsed_fields":[1,"x"],"created_at":[]})");
  ArchiveDto expected;
  expected.id = number(kNote);
  expected.person_id = number(kGone);
  expected.parsed_fields = parsed(R"([1,"x"])");
  ArchiveDto dto = build_archive_dto(gone, records);
  // Copied from the result because it is derived rather than stored, so only the other members are
  // compared.
  expected.updated_at = dto.updated_at;
  EXPECT_EQ(dto, expected);

  // No person id that reads as a UUID: 0 and no name; a null parsed_fields is none.
  dto = build_archive_dto(
      stored_record("archive", kNote, R"({"person_id":"ada","parsed_fields":null,"size_bytes":1.5})"),
      records);
  EXPECT_EQ(dto.person_id, 0);
  EXPECT_EQ(dto.person_name, std::nullopt);
  EXPECT_EQ(dto.parsed_fields, std::nullopt);
  EXPECT_EQ(dto.size_bytes, std::nullopt);
}

}  // namespace
}  // namespace quillory
