/*
 * Tests IndexedSnapshot over a small fixed workspace: three persons share one numeric id, a person
 * and a tag share another, and one record has a type that names no kind. The tests check that
 * reads take the first match of the kind, writes refuse a shared number, a folder refused at the
 * boundary is told apart from a missing record, and collisions are listed per file for
 * diagnostics.
 */
#include "records/record_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "records/numeric_id.h"

namespace quillory {
namespace {

// Three persons share one number (they differ only in bytes 0 and 8..15); a tag and a
// person share another.
constexpr const char* kAda = "0a345678-9abc-4def-8000-000000000001";
constexpr const char* kAdaTwin = "ff345678-9abc-4def-8000-000000000002";
constexpr const char* kAdaTriplet = "11345678-9abc-4def-9999-000000000003";
constexpr const char* kBob = "3d813cbb-47fb-42ba-91df-831e1593ac29";
// kTagLikeBob keeps kBob's bytes 0 to 7 and changes only the rest, so its numeric id equals bob's
// while its kind differs.
constexpr const char* kTagLikeBob = "3d813cbb-47fb-42ba-aaaa-aaaaaaaaaaaa";

Uuid id(const char* text) { return Uuid::parse_canonical(text).value(); }

DocumentRef doc(const char* type, const char* uuid, const char* name) {
  auto document = std::make_shared<EntityDocument>();
  document->envelope.type = type;
  document->envelope.id = id(uuid);
  document->envelope.revision = 4;
  json::sorted_insert(document->fields, "name", json::Value(name));
  return document;
}

IndexedSnapshot snapshot_of(std::vector<DocumentRef> documents) {
  WorkspaceSnapshot snapshot;
  snapshot.documents = std::move(documents);
  snapshot.reindex();
  return IndexedSnapshot(std::move(snapshot));
}

std::string name_of(const EntityDocument* document) {
  return document == nullptr ? "" : document->fields.front().value.as_string();
}

class RecordIndexTest : public ::testing::Test {
 protected:
  // Snapshot order matters here. Ada comes before twin and triplet, so reads pick ada and the
  // collision lists ada first. The gadget record reuses bob's UUID, but its type is no kind, so
  // number skips it and it causes no collision.
  IndexedSnapshot records = snapshot_of({
      doc("person", kAda, "ada"),
      doc("person", kBob, "bob"),
      doc("tag", kTagLikeBob, "tag"),
      doc("person", kAdaTwin, "twin"),
      doc("person", kAdaTriplet, "triplet"),
      doc("gadget", kBob, "stray"),
  });
  const int64_t ada = numeric_id(id(kAda));
  const int64_t bob = numeric_id(id(kBob));
};

TEST_F(RecordIndexTest, ReadsTakeTheFirstMatchOfTheKind) {
  EXPECT_EQ(name_of(records.find(EntityType::Person, ada)), "ada");
  EXPECT_EQ(name_of(records.find(EntityType::Person, bob)), "bob");
  EXPECT_EQ(name_of(records.find(EntityType::Tag, bob)), "tag");
  EXPECT_EQ(records.find(EntityType::Organization, bob), nullptr);
  // Zero, a negative number and a number with bit 56 set are all outside 1 to kMaxNumericId, so
  // each answers null. Without that range check, the last one would spill into the kind bits of
  // the key.
  EXPECT_EQ(records.find(EntityType::Person, 0), nullptr);
  EXPECT_EQ(records.find(EntityType::Person, -bob), nullptr);
  EXPECT_EQ(records.find(EntityType::Person, bob | (int64_t{1} << 56)), nullptr);
}

TEST_F(RecordIndexTest, FindsByUuidOnlyWithinTheKind) {
  EXPECT_EQ(name_of(records.find(EntityType::Person, id(kAdaTwin))), "twin");
  // kAdaTwin is a person, so asking for it as a tag gives null even though the UUID is in the
  // snapshot.
  EXPECT_EQ(records.find(EntityType::Tag, id(kAdaTwin)), nullptr);
}

TEST_F(RecordIndexTest, WritesRefuseASharedNumber) {
  Result<const EntityDocument*> shared = records.find_for_write(EntityType::Person, ada, "人物不存在。");
  ASSERT_FALSE(shared.ok());
  // The message lists the UUIDs in snapshot order (ada, twin, triplet), joined by the separator.
  EXPECT_EQ(shared.error(), CommandError::internal(std::string("记录编号冲突：") + kAda + "、" +
                                                   kAdaTwin + "、" + kAdaTriplet));

  Result<const EntityDocument*> missing =
      records.find_for_write(EntityType::Person, 12345, "人物不存在。");
  ASSERT_FALSE(missing.ok());
  // With no matching record and no boundary issue, the caller's own sentence comes back as an
  // internal error.
  EXPECT_EQ(missing.error(), CommandError::internal("人物不存在。"));

  // The tag that shares bob's number is another kind: no collision.
  Result<const EntityDocument*> single = records.find_for_write(EntityType::Person, bob, "x");
  ASSERT_TRUE(single.ok());
  EXPECT_EQ(name_of(*single), "bob");
}

// A record missing because the scan refused its kind's folder at the workspace boundary is
// answered as the write would be refused there, not as missing.
TEST(RecordIndexBoundaryTest, AFolderRefusedAtTheBoundaryIsNoMissingRecord) {
  const CommandError boundary = CommandError::validation("实体目录越过工作区边界。");
  const CommandError missing = CommandError::internal("人物不存在或已被删除。");
  struct Case {
    ScanIssue issue;
    CommandError expected;
  };
  // Only a validation issue on the people folder, the tombstone root or its person folder counts.
  // The read failure on people has another error code, so it reads as missing.
  const std::vector<Case> cases = {
      {{"people", "扫描目录不能是符号链接。", ErrorCode::Validation}, boundary},
      {{"system/tombstones/person", "扫描目录不能是符号链接。", ErrorCode::Validation}, boundary},
      {{"system/tombstones", "扫描目录不能是符号链接。", ErrorCode::Validation}, boundary},
      // Another kind's folder, or a file of this kind's folder, says nothing of the record.
      {{"tags", "扫描目录不能是符号链接。", ErrorCode::Validation}, missing},
      {{"system/tombstones/tag", "扫描目录不能是符号链接。", ErrorCode::Validation}, missing},
      {{std::string("people/") + kBob + ".md", "实体路径越过工作区边界。", ErrorCode::Validation},
       missing},
      {{"people", "无法读取扫描目录：Input/output error (os error 5)",
        ErrorCode::WorkspaceUnavailable},
       missing},
  };
  // Each case puts one scan issue into an otherwise empty snapshot, so bob is always absent and
  // only that issue decides which of the two errors comes back.
  for (const Case& c : cases) {
    WorkspaceSnapshot snapshot;
    snapshot.issues.push_back(c.issue);
    IndexedSnapshot records(std::move(snapshot));
    Result<const EntityDocument*> found =
        records.find_for_write(EntityType::Person, numeric_id(id(kBob)), "人物不存在或已被删除。");
    ASSERT_FALSE(found.ok()) << c.issue.path;
    EXPECT_EQ(found.error(), c.expected) << c.issue.path;
  }
}

TEST_F(RecordIndexTest, ListsCollidingFilesForDiagnostics) {
  ASSERT_EQ(records.collisions().size(), 1u);
  EXPECT_EQ(records.collisions()[0].numeric_id, ada);
  const std::vector<ScanIssue> issues = records.collision_issues();
  ASSERT_EQ(issues.size(), 3u);
  // Diagnostics are sorted by path, so the triplet's file comes before the twin's even though the
  // twin is earlier in the snapshot.
  EXPECT_EQ(issues[0].path, std::string("people/") + kAda + ".md");
  EXPECT_EQ(issues[1].path, std::string("people/") + kAdaTriplet + ".md");
  EXPECT_EQ(issues[2].path, std::string("people/") + kAdaTwin + ".md");
  EXPECT_EQ(issues[0].message, numeric_id_collision_message(records.collisions()[0]));
  EXPECT_EQ(issues[0].code, ErrorCode::Internal);
}

}  // namespace
}  // namespace quillory
