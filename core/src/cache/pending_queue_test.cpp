#include "cache/pending_queue.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <set>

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

  Status elsewhere = delete_pending_operation(cache, kA, "b1");
  ASSERT_FALSE(elsewhere.ok()) << "another workspace's row answered as deleted";
  EXPECT_EQ(elsewhere.error().code, ErrorCode::NotFound);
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

// Each routine that changes one row says whether it found it: a row that is gone (a second
// click, a replay that landed it first, another workspace's row) answers not_found and
// changes nothing, never success.
TEST(PendingQueueTest, ARoutineOnARowThatIsNotThereAnswersNotFound) {
  WorkspaceCache cache = memory_cache();
  put(cache, kB, encoded("elsewhere", write_entity(kPersonId, WritePrecondition::absent())));
  const RowHold hold{ErrorCode::Conflict, "held"};
  PendingOperationRow gone = encoded("gone", write_entity(kPersonId, matches(1)));
  PendingOperationRow other = encoded("elsewhere", write_entity(kPersonId, matches(1)));
  struct Case {
    std::string name;
    std::function<Status()> call;
  };
  const Case cases[] = {
      {"delete", [&] { return delete_pending_operation(cache, kA, "gone"); }},
      {"hold", [&] { return set_pending_hold(cache, kA, gone, hold); }},
      {"replace", [&] { return replace_pending_operation(cache, kA, gone); }},
      {"discard", [&] { return discard_held_operation(cache, kA, "gone"); }},
      {"delete another workspace's row", [&] { return delete_pending_operation(cache, kA, "elsewhere"); }},
      {"hold another workspace's row", [&] { return set_pending_hold(cache, kA, other, hold); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Status done = c.call();
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error(), CommandError(ErrorCode::NotFound, "待提交操作不存在。", false));
  }
  EXPECT_EQ(all_operation_ids(cache), "elsewhere");
  EXPECT_EQ(query_text(cache, "SELECT hold_code FROM pending_operations"), "NULL");
}

// Another program dropped the id's NOT NULL and left a row without an id: it is unreadable
// and listed under its row number, its hold is kept, and giving it up takes it out (and only
// it), or answers that it is not there; it is never answered as gone while it stays.
TEST(PendingQueueTest, ARowWithoutAnIdIsHeldListedAndCanBeGivenUp) {
  WorkspaceCache cache = memory_cache();
  exec(cache,
       "ALTER TABLE pending_operations RENAME TO kept;"
       "CREATE TABLE pending_operations ( operation_id TEXT PRIMARY KEY, entity_type TEXT, entity_id TEXT,"
       " expected_revision INTEGER, operation_json TEXT, created_at TEXT, workspace_id TEXT,"
       " hold_code TEXT, hold_message TEXT ); DROP TABLE kept;");
  put(cache, kA, encoded("readable", write_entity(kOtherId, WritePrecondition::absent())));
  exec(cache,
       "INSERT INTO pending_operations(operation_id, entity_type, entity_id, operation_json,"
       " created_at, workspace_id) VALUES(NULL, 'person', '0f8fad5b-d9cb-469f-a165-70867728950e',"
       " '{}', '2000-01-01T00:00:00+00:00', '11111111-2222-4333-8444-555555555555')");
  auto rows = select_pending_operations(cache, kA);
  ASSERT_TRUE(rows.ok()) << rows.error().message;
  ASSERT_EQ(rows->size(), 2u);
  const PendingOperationRow nameless = rows->front();
  EXPECT_EQ(nameless.operation_id, "row:" + query_text(cache, "SELECT rowid FROM pending_operations"
                                                              " WHERE operation_id IS NULL"));
  EXPECT_TRUE(is_held(nameless));

  ASSERT_TRUE(set_pending_hold(cache, kA, nameless, RowHold{ErrorCode::CorruptData, "unreadable"}).ok());
  rows = select_pending_operations(cache, kA);
  ASSERT_TRUE(rows.ok());
  ASSERT_TRUE(rows->front().hold.has_value());
  EXPECT_EQ(rows->front().hold->message, "unreadable");

  ASSERT_TRUE(discard_held_operation(cache, kA, nameless.operation_id).ok());
  EXPECT_EQ(ids(cache, kA), "readable");
  Status again = discard_held_operation(cache, kA, nameless.operation_id);
  ASSERT_FALSE(again.ok()) << "a row that is gone answered as discarded";
  EXPECT_EQ(again.error().code, ErrorCode::NotFound);
  EXPECT_EQ(ids(cache, kA), "readable");
}

// Another program remade the table without its constraints and left rows that their ids
// cannot tell apart. Each row is listed under a name of its own, which no id of this
// program's (a UUID) can be; holding it holds it alone, and giving it up takes out that row
// only. A row with an id of its own is listed by it as ever.
TEST(PendingQueueTest, RowsTheirIdsCannotTellApartAreEachHeldListedAndGivenUpAsThemselves) {
  constexpr std::string_view kOwnId = "5b1f0a3e-8c4d-4e2f-9a6b-7c8d9e0f1a2b";
  // Three rows, one record each, that cannot be read; the first two get the ids of the case.
  const std::string_view records[] = {kPersonId, kOtherId, kWriter};
  struct Case {
    std::string name;
    std::string change;
  };
  const Case cases[] = {
      {"two rows without an id", "UPDATE pending_operations SET operation_id = NULL WHERE rowid < 3"},
      {"a row without an id beside one whose id is empty",
       "UPDATE pending_operations SET operation_id = CASE rowid WHEN 1 THEN NULL ELSE '' END"
       " WHERE rowid < 3"},
      {"two rows that share an id",
       "UPDATE pending_operations SET operation_id = 'e2a4c6d8-0b1d-4f3a-8c5e-7a9b1c3d5e7f'"
       " WHERE rowid < 3"},
      {"two rows whose ids hold the same bytes of another storage class",
       "UPDATE pending_operations SET operation_id = CAST('x' AS BLOB) WHERE rowid < 3"},
      {"a row without an id beside one whose id reads as a row's number",
       "UPDATE pending_operations SET operation_id = CASE rowid WHEN 1 THEN NULL ELSE 'row:1' END"
       " WHERE rowid < 3"},
  };
  auto queue = [&](const Case& c) {
    WorkspaceCache cache = memory_cache();
    remake_queue_without_constraints(cache);
    const std::string_view ids[] = {"first", "second", kOwnId};
    for (size_t i = 0; i < 3; ++i) {
      insert_raw_row(cache, kWorkspaceA, ids[i], records[i],
                     "2024-01-0" + std::to_string(i + 1) + "T00:00:00+00:00");
    }
    exec(cache, c.change.c_str());
    return cache;
  };
  // The listed rows by their record.
  auto listed = [](WorkspaceCache& cache) {
    std::map<std::string, PendingOperationRow> rows;
    auto selected = select_pending_operations(cache, kA);
    EXPECT_TRUE(selected.ok()) << selected.error().message;
    if (selected.ok()) {
      for (const PendingOperationRow& row : *selected) rows[row.entity_id] = row;
    }
    return rows;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      WorkspaceCache cache = queue(c);
      std::map<std::string, PendingOperationRow> rows = listed(cache);
      ASSERT_EQ(rows.size(), 3u);
      std::set<std::string> names;
      for (const auto& [record, row] : rows) {
        names.insert(row.operation_id);
        EXPECT_TRUE(is_held(row)) << record;
        if (record != kWriter) {
          EXPECT_FALSE(Uuid::parse_canonical(row.operation_id).ok()) << row.operation_id;
        }
      }
      EXPECT_EQ(names.size(), 3u) << "two rows listed under one name: "
                                  << rows[std::string(kPersonId)].operation_id;
      EXPECT_EQ(rows[std::string(kWriter)].operation_id, kOwnId);
    }
    for (std::string_view chosen : records) {
      SCOPED_TRACE("the row of " + std::string(chosen));
      [&] {
        WorkspaceCache cache = queue(c);
        const PendingOperationRow row = listed(cache)[std::string(chosen)];
        Status held = set_pending_hold(cache, kA, row, RowHold{ErrorCode::Conflict, "this one"});
        ASSERT_TRUE(held.ok()) << held.error().message;
        for (const auto& [record, after] : listed(cache)) {
          EXPECT_EQ(after.hold.has_value(), record == chosen) << "hold on " << record;
        }

        Status discarded = discard_held_operation(cache, kA, row.operation_id);
        ASSERT_TRUE(discarded.ok()) << discarded.error().message;
        std::vector<std::string> left;
        for (const auto& [record, after] : listed(cache)) left.push_back(record);
        std::vector<std::string> others;
        for (std::string_view record : records) {
          if (record != chosen) others.emplace_back(record);
        }
        std::sort(others.begin(), others.end());
        EXPECT_EQ(left, others);
        Status again = discard_held_operation(cache, kA, row.operation_id);
        ASSERT_FALSE(again.ok()) << "a second discard answered as done";
        EXPECT_EQ(again.error(), CommandError(ErrorCode::NotFound, "待提交操作不存在。", false));
        EXPECT_EQ(listed(cache).size(), 2u);
      }();
    }
  }
}

// A row number names only a row listed under it, in its workspace, written as the listing
// writes it: a row with an id of its own, or another workspace's row, is not found under
// its number, nor under any other form of it.
TEST(PendingQueueTest, ARowIsFoundUnderItsNumberOnlyWhenListedSo) {
  WorkspaceCache cache = memory_cache();
  remake_queue_without_constraints(cache);
  insert_raw_row(cache, kWorkspaceA, "own", kPersonId, "2024-01-01T00:00:00+00:00");
  insert_raw_row(cache, kWorkspaceB, "b", kPersonId, "2024-01-01T00:00:00+00:00");
  exec(cache, "UPDATE pending_operations SET operation_id = NULL WHERE operation_id = 'b'");
  ASSERT_EQ(ids(cache, kA), "own");
  ASSERT_EQ(ids(cache, kB), "row:2");
  for (std::string_view name : {"row:1", "row:2", "row:01", "row:+1", "row: 1", "row:", "row:1x",
                                "row:99999999999999999999", "ROW:1", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(discard_held_operation(cache, kA, name).error().code, ErrorCode::NotFound);
    EXPECT_EQ(delete_pending_operation(cache, kA, name).error().code, ErrorCode::NotFound);
  }
  EXPECT_EQ(ids(cache, kA), "own");
  EXPECT_EQ(ids(cache, kB), "row:2");
}

// Whether the beat would try a row, by the replay's own rule: a row that can be read, is not
// held and whose record no held or unreadable row holds. A queue where nothing can land says
// no, however its rows tie to their records.
TEST(PendingQueueTest, TheBeatWaitsOnlyForRowsTheReplayWouldTry) {
  const RowHold held{ErrorCode::Conflict, "held"};
  struct Case {
    std::string name;
    std::function<void(WorkspaceCache&)> queue;
    bool waiting;
  };
  auto hold = [&](WorkspaceCache& cache, const std::string& id) {
    auto rows = select_pending_operations(cache, kA);
    ASSERT_TRUE(rows.ok());
    for (const PendingOperationRow& row : *rows) {
      if (row.operation_id == id) ASSERT_TRUE(set_pending_hold(cache, kA, row, held).ok());
    }
  };
  const Case cases[] = {
      {"nothing", [](WorkspaceCache&) {}, false},
      {"a write waiting for the folder",
       [&](WorkspaceCache& c) { put(c, kA, encoded("w", write_entity(kPersonId, matches(1)))); }, true},
      {"a held write alone",
       [&](WorkspaceCache& c) {
         put(c, kA, encoded("h", write_entity(kPersonId, matches(1))));
         hold(c, "h");
       },
       false},
      {"a write behind a held row of its record",
       [&](WorkspaceCache& c) {
         put(c, kA, encoded("h", write_entity(kPersonId, matches(1))));
         hold(c, "h");
         put(c, kA, encoded("w", write_entity(kPersonId, matches(1))));
       },
       false},
      {"a row no replay has told cannot be read",
       [&](WorkspaceCache& c) {
         insert_raw_row(c, kWorkspaceA, "u", kPersonId, "2000-01-01T00:00:00+00:00", "{}");
       },
       false},
      {"a write behind a row that cannot be read",
       [&](WorkspaceCache& c) {
         insert_raw_row(c, kWorkspaceA, "u", kPersonId, "2000-01-01T00:00:00+00:00", "{}");
         put(c, kA, encoded("w", write_entity(kPersonId, matches(1))));
       },
       false},
      {"another record's write beside a held row",
       [&](WorkspaceCache& c) {
         put(c, kA, encoded("h", write_entity(kPersonId, matches(1))));
         hold(c, "h");
         put(c, kA, encoded("w", write_entity(kOtherId, matches(1))));
       },
       true},
      {"another record's write beside a row that cannot be read",
       [&](WorkspaceCache& c) {
         insert_raw_row(c, kWorkspaceA, "u", kPersonId, "2000-01-01T00:00:00+00:00", "{}");
         put(c, kA, encoded("w", write_entity(kOtherId, matches(1))));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    [&] {
      WorkspaceCache cache = memory_cache();
      c.queue(cache);
      Result<bool> waiting = has_waiting_operations(cache, kA);
      ASSERT_TRUE(waiting.ok()) << waiting.error().message;
      EXPECT_EQ(*waiting, c.waiting);
    }();
  }
}

// A held row's write is kept where a release that knows no holds cannot read it, and so
// keeps it: that release, opening the cache, keeps only each record's newest row it can read
// (its rule is run here on the stored texts as it ran it). The held row and the write behind
// it both survive, and this release reads the held write back as it was.
TEST(PendingQueueTest, AHeldRowOutlivesTheOpeningOfAReleaseThatKnowsNoHolds) {
  WorkspaceCache cache = memory_cache();
  const QueuedWorkspaceOperation first = write_entity(kPersonId, matches(1), "Ada here");
  put(cache, kA, encoded("held", first));
  auto rows = select_pending_operations(cache, kA);
  ASSERT_TRUE(rows.ok());
  ASSERT_TRUE(set_pending_hold(cache, kA, rows->front(), RowHold{ErrorCode::Conflict, "held"}).ok());
  put(cache, kA, encoded("behind", write_entity(kPersonId, matches(1), "Ada again")));
  ASSERT_EQ(ids(cache, kA), "held,behind");

  // The earlier release's opening: every row but each record's last inserted goes, when its
  // stored text reads as a write.
  auto older = cache.connection().prepare(
      "SELECT operation_id, operation_json FROM pending_operations WHERE rowid NOT IN ("
      " SELECT MAX(rowid) FROM pending_operations GROUP BY workspace_id, entity_type, entity_id)");
  ASSERT_TRUE(older.ok());
  std::vector<std::string> dropped;
  while (older->step().value()) {
    if (parse_queued_operation_json(older->column_text(1)).ok()) dropped.push_back(older->column_text(0));
  }
  EXPECT_TRUE(dropped.empty()) << dropped.front();

  auto entries = list_queued_operations(cache, kA);
  ASSERT_TRUE(entries.ok());
  ASSERT_EQ(entries->size(), 2u);
  ASSERT_TRUE((*entries)[0].operation.ok()) << (*entries)[0].operation.error().message;
  EXPECT_EQ((*entries)[0].operation.value(), first);
  EXPECT_TRUE((*entries)[0].row.hold.has_value());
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
