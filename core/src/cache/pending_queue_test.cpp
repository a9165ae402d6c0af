#include "cache/pending_queue.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <regex>

#include "cache/test_support.h"

namespace quillory {
namespace {

using namespace cache_test;

const Uuid kA = uuid(kWorkspaceA);
const Uuid kB = uuid(kWorkspaceB);

PendingOperationRow encoded(std::string id, const QueuedWorkspaceOperation& operation) {
  auto row = encode_queued_operation(std::move(id), operation);
  EXPECT_TRUE(row.ok()) << row.error().message;
  return std::move(row).value();
}

void put(WorkspaceCache& cache, const Uuid& workspace, const PendingOperationRow& row) {
  Status s = put_pending_operation(cache, workspace, row);
  ASSERT_TRUE(s.ok()) << s.error().message;
}

std::string ids(WorkspaceCache& cache, const Uuid& workspace) {
  auto rows = select_pending_operations(cache, workspace);
  EXPECT_TRUE(rows.ok()) << rows.error().message;
  std::string out;
  for (const auto& row : rows.value()) out += (out.empty() ? "" : ",") + row.operation_id;
  return out;
}

TEST(PendingQueueEncodeTest, RowsNameTheRecordAndTheExpectedRevision) {
  QueuedWorkspaceOperation other_type = write_entity(kPersonId, WritePrecondition::absent());
  std::get<WriteEntityOperation>(other_type).mutation.envelope.type = "organization";
  QueuedWorkspaceOperation kinded = write_tombstone(kOtherId, matches(7));
  std::get<WriteTombstoneOperation>(kinded).kind = EntityType::RelationshipType;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    QueuedWorkspaceOperation operation;
    std::string entity_type;
    std::string_view entity_id;
    std::optional<int64_t> expected_revision;
  };
  const Case cases[] = {
      {write_entity(kPersonId, WritePrecondition::absent()), "person", kPersonId, std::nullopt},
      {write_entity(kPersonId, matches(kMax)), "person", kPersonId, kMax},
      {other_type, "organization", kPersonId, std::nullopt},
      {write_tombstone(kOtherId, matches(7)), "person", kOtherId, 7},
      {kinded, "relationship_type", kOtherId, 7},
      // The removal of an attachment file is named by the file and expects no version.
      {RemoveAttachmentOperation{uuid(kOtherId)}, "attachment", kOtherId, std::nullopt},
  };
  for (const Case& c : cases) {
    const PendingOperationRow row = encoded("op", c.operation);
    EXPECT_EQ(row.operation_id, "op");
    EXPECT_EQ(row.entity_type, c.entity_type);
    EXPECT_EQ(row.entity_id, c.entity_id);
    EXPECT_EQ(row.expected_revision, c.expected_revision);
    EXPECT_EQ(row.operation_json, write_queued_operation_json(c.operation));
    EXPECT_EQ(row.created_at, "");
  }
}

TEST(PendingQueueEncodeTest, RevisionBeyondSqliteIntegersIsRefused) {
  const uint64_t too_big = uint64_t(std::numeric_limits<int64_t>::max()) + 1;
  for (const auto& operation : {write_entity(kPersonId, matches(too_big)),
                                write_tombstone(kPersonId, matches(too_big))}) {
    auto row = encode_queued_operation("op", operation);
    ASSERT_FALSE(row.ok());
    EXPECT_EQ(row.error(), CommandError(ErrorCode::Validation,
                                        "待提交操作 revision 超出 SQLite 整数范围。", false));
  }
}

TEST(PendingQueueDecodeTest, EncodedRowsDecodeAndFaultsAreCorruptData) {
  for (const auto& operation : {write_entity(kPersonId, matches(3)),
                                write_tombstone(kOtherId, WritePrecondition::absent())}) {
    auto decoded = decode_pending_operation(encoded("op", operation));
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded.value(), operation);
  }
  PendingOperationRow row;
  row.operation_json = R"({"operation":"write_entity"})";
  auto decoded = decode_pending_operation(row);
  ASSERT_FALSE(decoded.ok());
  EXPECT_EQ(decoded.error(), CommandError(ErrorCode::CorruptData,
                                          "待提交操作解析失败：missing field `kind`", false));
}

TEST(PendingQueueTest, PutReplacesEarlierRowsOfTheSameRecordAndStampsTheTime) {
  WorkspaceCache cache = memory_cache();
  put(cache, kA, encoded("op1", write_entity(kPersonId, WritePrecondition::absent())));
  put(cache, kA, encoded("op2", write_entity(kOtherId, matches(4))));
  put(cache, kA, encoded("op3", write_tombstone(kPersonId, matches(2))));
  auto rows = select_pending_operations(cache, kA);
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].operation_id, "op2");
  EXPECT_EQ((*rows)[0].expected_revision, std::optional<int64_t>(4));
  EXPECT_EQ((*rows)[1].operation_id, "op3");
  const std::regex time_form(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)");
  for (const auto& row : *rows) {
    EXPECT_TRUE(std::regex_match(row.created_at, time_form)) << row.created_at;
    PendingOperationRow unstamped = row;
    unstamped.created_at.clear();
    EXPECT_EQ(unstamped, encoded(row.operation_id, decode_pending_operation(row).value()));
  }
}

TEST(PendingQueueTest, PutAbsentPreconditionStoresNull) {
  WorkspaceCache cache = memory_cache();
  put(cache, kA, encoded("op1", write_entity(kPersonId, WritePrecondition::absent())));
  EXPECT_EQ(query_text(cache, "SELECT expected_revision FROM pending_operations"), "NULL");
}

TEST(PendingQueueTest, RepeatedOperationIdKeepsItsCreationTime) {
  WorkspaceCache cache = memory_cache();
  put(cache, kA, encoded("op", write_entity(kPersonId, WritePrecondition::absent())));
  exec(cache, "UPDATE pending_operations SET created_at = '2000-01-01T00:00:00+00:00'");
  put(cache, kA, encoded("op", write_entity(kOtherId, matches(1))));
  auto rows = select_pending_operations(cache, kA);
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0].entity_id, kOtherId);
  EXPECT_EQ((*rows)[0].created_at, "2000-01-01T00:00:00+00:00");
}

TEST(PendingQueueTest, QueueOrderIsCreationTimeThenOperationId) {
  WorkspaceCache cache = memory_cache();
  insert_raw_row(cache, kWorkspaceA, "b", kPersonId, "2024-01-02T00:00:00+00:00");
  insert_raw_row(cache, kWorkspaceA, "c", kOtherId, "2024-01-01T00:00:00+00:00");
  insert_raw_row(cache, kWorkspaceA, "a", kWriter, "2024-01-02T00:00:00+00:00");
  EXPECT_EQ(ids(cache, kA), "c,a,b");
}

// A column of another storage class than its own (another program wrote the row, or the
// file was damaged) makes that row unreadable, not the queue: it is listed with its damage,
// never replaced by a newer write of its record, and the other rows read as ever.
TEST(PendingQueueTest, ARowOfTheWrongStorageClassIsAnUnreadableRow) {
  const std::string readable = write_queued_operation_json(write_entity(kPersonId, matches(1)));
  struct Case {
    std::string change;
    std::string damage;
  };
  const Case cases[] = {
      {"expected_revision = 1.5",
       "column 3 (expected_revision) holds REAL, expected INTEGER or NULL"},
      {"expected_revision = 'r1'",
       "column 3 (expected_revision) holds TEXT, expected INTEGER or NULL"},
      {"operation_json = CAST(operation_json AS BLOB)",
       "column 4 (operation_json) holds BLOB, expected TEXT"},
      {"created_at = CAST(created_at AS BLOB)", "column 5 (created_at) holds BLOB, expected TEXT"},
      {"entity_id = CAST(entity_id AS BLOB)", "column 2 (entity_id) holds BLOB, expected TEXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Each case in its own call: a failed one does not hide the next.
    [&] {
      WorkspaceCache cache = memory_cache();
      insert_raw_row(cache, kWorkspaceA, "damaged", kPersonId, "2024-01-01T00:00:00+00:00",
                     readable);
      exec(cache, ("UPDATE pending_operations SET " + c.change).c_str());
      put(cache, kA, encoded("other", write_entity(kOtherId, WritePrecondition::absent())));

      auto rows = select_pending_operations(cache, kA);
      ASSERT_TRUE(rows.ok()) << rows.error().message;
      ASSERT_EQ(rows->size(), 2u);
      const PendingOperationRow& damaged =
          rows->front().operation_id == "damaged" ? (*rows)[0] : (*rows)[1];
      EXPECT_EQ(damaged.operation_id, "damaged");
      EXPECT_EQ(damaged.entity_id, kPersonId);
      EXPECT_EQ(damaged.damage, std::optional<std::string>(c.damage));
      EXPECT_EQ(decode_pending_operation(damaged).error(),
                CommandError(ErrorCode::CorruptData, "待提交操作解析失败：" + c.damage, false));
      EXPECT_TRUE(record_is_held(cache, kA, "person", kPersonId).value());
      EXPECT_FALSE(record_is_held(cache, kA, "person", kOtherId).value());

      // A newer write of its record goes behind it; another record's rows are as ever.
      put(cache, kA, encoded("newer", write_entity(kPersonId, matches(2))));
      ASSERT_TRUE(delete_pending_operations_of_record(cache, kA, "person", kPersonId).ok());
      auto entries = list_queued_operations(cache, kA);
      ASSERT_TRUE(entries.ok()) << entries.error().message;
      std::vector<std::string> left;
      for (const QueuedOperationEntry& entry : *entries) {
        left.push_back(entry.row.operation_id + (entry.operation.ok() ? "" : "!"));
      }
      std::sort(left.begin(), left.end());
      EXPECT_EQ(left, (std::vector<std::string>{"damaged!", "other"}));
    }();
  }
}

TEST(PendingQueueTest, AFailedPutLeavesTheQueueAsItWas) {
  WorkspaceCache cache = memory_cache();
  put(cache, kA, encoded("op1", write_entity(kPersonId, WritePrecondition::absent())));
  exec(cache,
       "CREATE TRIGGER refuse BEFORE INSERT ON pending_operations WHEN NEW.operation_id = 'op2'"
       " BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
  Status failed =
      put_pending_operation(cache, kA, encoded("op2", write_entity(kPersonId, matches(1))));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(),
            CommandError(ErrorCode::Internal, "缓存数据库操作失败：refused by test", false));
  EXPECT_EQ(ids(cache, kA), "op1");
  EXPECT_FALSE(cache.connection().in_transaction());
}

// Rows belong to the workspace they were queued for; another workspace's queue, even for a
// record with the same id, is neither listed, replaced nor deleted.
TEST(PendingQueueTest, EveryRoutineTouchesOnlyItsWorkspace) {
  WorkspaceCache cache = memory_cache();
  put(cache, kA, encoded("a1", write_entity(kPersonId, WritePrecondition::absent())));
  put(cache, kB, encoded("b1", write_entity(kPersonId, WritePrecondition::absent())));
  EXPECT_EQ(ids(cache, kA), "a1");
  EXPECT_EQ(ids(cache, kB), "b1");

  ASSERT_TRUE(delete_pending_operation(cache, kA, "b1").ok());
  ASSERT_TRUE(delete_pending_operations_of_record(cache, kA, "person", kPersonId).ok());
  EXPECT_EQ(ids(cache, kA), "");
  EXPECT_EQ(ids(cache, kB), "b1");
  ASSERT_TRUE(delete_pending_operation(cache, kB, "b1").ok());
  EXPECT_EQ(all_operation_ids(cache), "");
}

TEST(PendingQueueTest, DeletingOneRecordLeavesOtherRecords) {
  WorkspaceCache cache = memory_cache();
  put(cache, kA, encoded("x", write_entity(kPersonId, WritePrecondition::absent())));
  put(cache, kA, encoded("y", write_entity(kOtherId, WritePrecondition::absent())));
  insert_raw_row(cache, kWorkspaceA, "z", kPersonId, "t", readable_json());  // an older duplicate
  ASSERT_TRUE(delete_pending_operations_of_record(cache, kA, "person", kPersonId).ok());
  EXPECT_EQ(ids(cache, kA), "y");
  ASSERT_TRUE(delete_pending_operations_of_record(cache, kA, "organization", kOtherId).ok());
  EXPECT_EQ(ids(cache, kA), "y");
}

// A row that cannot be read is never replaced or dropped by a newer write of its record,
// which is put behind it; the record is held until the row can be read.
TEST(PendingQueueTest, ARowThatCannotBeReadStaysAndHoldsItsRecord) {
  WorkspaceCache cache = memory_cache();
  insert_raw_row(cache, kWorkspaceA, "u", kPersonId, "2024-01-01T00:00:00+00:00",
                 R"({"operation":"write_something_new"})");
  Result<bool> held = record_is_held(cache, kA, "person", kPersonId);
  ASSERT_TRUE(held.ok());
  EXPECT_TRUE(*held);
  held = record_is_held(cache, kA, "person", kOtherId);
  ASSERT_TRUE(held.ok());
  EXPECT_FALSE(*held);

  put(cache, kA, encoded("b1", write_entity(kPersonId, WritePrecondition::absent())));
  put(cache, kA, encoded("b2", write_entity(kPersonId, WritePrecondition::absent())));
  EXPECT_EQ(ids(cache, kA), "u,b2");
  ASSERT_TRUE(delete_pending_operations_of_record(cache, kA, "person", kPersonId).ok());
  EXPECT_EQ(ids(cache, kA), "u");
}

TEST(PendingQueueTest, ListingDecodesEachRowOnItsOwn) {
  WorkspaceCache cache = memory_cache();
  const auto first = write_entity(kPersonId, WritePrecondition::absent());
  const auto last = write_tombstone(kWriter, matches(2));
  put(cache, kA, encoded("good1", first));
  insert_raw_row(cache, kWorkspaceA, "bad", kOtherId, "9999-01-01T00:00:00+00:00",
                 R"({"operation":"write_entity"})");
  insert_raw_row(cache, kWorkspaceB, "elsewhere", kOtherId, "t", "not json");
  put(cache, kA, encoded("good2", last));
  exec(cache, "UPDATE pending_operations SET created_at = '9999-12-31T00:00:00+00:00'"
              " WHERE operation_id = 'good2'");

  auto entries = list_queued_operations(cache, kA);
  ASSERT_TRUE(entries.ok()) << entries.error().message;
  ASSERT_EQ(entries->size(), 3u);
  EXPECT_EQ((*entries)[0].row.operation_id, "good1");
  ASSERT_TRUE((*entries)[0].operation.ok());
  EXPECT_EQ((*entries)[0].operation.value(), first);
  EXPECT_EQ((*entries)[1].row.operation_id, "bad");
  ASSERT_FALSE((*entries)[1].operation.ok());
  EXPECT_EQ((*entries)[1].operation.error(),
            CommandError(ErrorCode::CorruptData, "待提交操作解析失败：missing field `kind`",
                         false));
  EXPECT_EQ((*entries)[2].row.operation_id, "good2");
  ASSERT_TRUE((*entries)[2].operation.ok());
  EXPECT_EQ((*entries)[2].operation.value(), last);
}

class DurableQueueTest : public TempFolder {};

// A queued write is one the page was told is kept on this machine: its commit must survive
// a power cut, the deletion of the rollback journal (the commit itself) included. The
// settings are read back from the open queue, since a killed process cannot show a
// missing flush.
TEST_F(DurableQueueTest, TheOpenQueueFlushesEveryCommitWithItsJournal) {
  const std::filesystem::path file = root_ / "workspace-cache.sqlite3";
  {
    // Left in WAL mode by some other program or an older build.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA journal_mode = WAL;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
  }
  auto cache = open_cache_file(file);
  ASSERT_TRUE(cache.ok()) << cache.error().message;
  EXPECT_EQ(query_text(*cache, "PRAGMA journal_mode"), "delete");
  EXPECT_EQ(query_text(*cache, "PRAGMA synchronous"), "3");  // EXTRA
  put(*cache, kA, encoded("op-1", write_entity(kPersonId, WritePrecondition::absent())));
  EXPECT_EQ(ids(*cache, kA), "op-1");
  EXPECT_FALSE(std::filesystem::exists(root_ / "workspace-cache.sqlite3-journal"));
  EXPECT_FALSE(std::filesystem::exists(root_ / "workspace-cache.sqlite3-wal"));
}

}  // namespace
}  // namespace quillory
