#include "workspace/pending_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cache/test_support.h"
#include "storage/fault_file_system.h"
#include "storage/forwarding_file_system.h"
#include "workspace/entity_files.h"
#include "workspace/service_test_support.h"

namespace quillory {
namespace {

using namespace service_test;

class PendingReplayTest : public ::testing::Test {
 protected:
  // Tries the write through the fault file system, as the service does.
  Result<WorkspaceWriteResult> write(const QueuedWorkspaceOperation& operation) {
    auto row = encode_queued_operation(Uuid::random_v4().to_string(), operation);
    EXPECT_TRUE(row.ok());
    return apply_or_queue(fs, cache, workspace, *row, ws.path(), operation);
  }
  // Queues the write while the folder refuses every new file.
  std::string queue(const QueuedWorkspaceOperation& operation) {
    fs.fail_always(FsOp::WriteNewFile, ENOSPC);
    Result<WorkspaceWriteResult> result = write(operation);
    fs.clear_faults();
    EXPECT_TRUE(result.ok() && result->is_queued()) << (result.ok() ? "" : result.error().message);
    return result.ok() ? std::get<WorkspaceWriteResult::Queued>(result->value).operation_id : "";
  }
  std::vector<std::string> queued_ids() {
    std::vector<std::string> ids;
    auto rows = select_pending_operations(cache, workspace);
    EXPECT_TRUE(rows.ok());
    for (const auto& row : *rows) {
      ids.push_back(row.operation_id);
    }
    return ids;
  }
  EntityVersion version_of(std::string_view id) {
    return read_entity_file(ws.path(), record_path(EntityType::Person, id))->version;
  }

  TestWorkspace ws;
  RealFileSystem real;
  FaultFileSystem fs{real};
  WorkspaceCache cache = cache_test::memory_cache();
  Uuid workspace = uuid(kWorkspaceA);
};

// A write whose folder could not be flushed after the rename may not survive a power cut:
// it is not answered as done but queued, and its replay finds the content in place and
// writes nothing twice.
TEST_F(PendingReplayTest, AWriteWhoseFolderFlushFailedIsQueuedAndReplayedAsUnchanged) {
  ASSERT_TRUE(write(create_person(kBob, "Bob")).ok());  // the folder exists
  const EntityVersion bob = version_of(kBob);
  for (const QueuedWorkspaceOperation& operation :
       {create_person(kAda, "Ada"), update_person(kBob, "Bobby", bob)}) {
    fs.fail_always(FsOp::SyncDir, EIO, path_ends_with("/people"));
    Result<WorkspaceWriteResult> written = write(operation);
    fs.clear_faults();
    ASSERT_TRUE(written.ok()) << written.error().message;
    EXPECT_TRUE(written->is_queued());
  }
  EXPECT_EQ(queued_ids().size(), 2u);
  const std::vector<std::string> before = ws.names("people");
  EXPECT_EQ(before.size(), 2u);

  Result<RetryReport> replayed = flush_pending_operations(fs, cache, workspace, ws.path());
  ASSERT_TRUE(replayed.ok()) << replayed.error().message;
  EXPECT_EQ(replayed->committed.size(), 2u);
  EXPECT_TRUE(replayed->still_pending.empty());
  EXPECT_TRUE(queued_ids().empty());
  EXPECT_EQ(ws.names("people"), before);
  EXPECT_EQ(version_of(kAda).revision, 1u);
  EXPECT_EQ(version_of(kBob).revision, 2u);
  EXPECT_EQ(fs.calls(FsOp::RenameReplace) + fs.calls(FsOp::RenameNoReplace), 3u)
      << "the replay renamed nothing";
}

// A write whose rename went through but whose flush failed finds its content in place when
// it is tried again. It leaves the queue only once that retry has flushed what the first
// try could not: while the flush keeps failing the write stays queued.
struct FlushRetryCase {
  std::string name;
  // Puts what the folder holds before the write.
  std::function<void(const TestWorkspace&)> before;
  std::function<QueuedWorkspaceOperation()> operation;
  // The folder, below the root, whose flush fails ("" for the root itself).
  std::string folder;
  // The file found in place, below the root, which the retry flushes before that folder;
  // "" when the retry writes the file itself.
  std::string file;
  friend void PrintTo(const FlushRetryCase& c, std::ostream* out) { *out << c.name; }
};

class FlushRetryTest : public PendingReplayTest,
                       public ::testing::WithParamInterface<FlushRetryCase> {};

TEST_P(FlushRetryTest, AWriteLeavesTheQueueOnlyOnceARetryFlushedIt) {
  const FlushRetryCase& c = GetParam();
  c.before(ws);
  const std::string folder = c.folder.empty() ? ws.path() : ws.at(c.folder);

  fs.fail_always(FsOp::SyncDir, EIO, path_is(folder));
  Result<WorkspaceWriteResult> written = write(c.operation());
  ASSERT_TRUE(written.ok()) << written.error().message;
  ASSERT_TRUE(written->is_queued());
  const std::string id = std::get<WorkspaceWriteResult::Queued>(written->value).operation_id;

  // The content is in place now, but not yet safe from a power cut.
  Result<RetryReport> again = flush_pending_operations(fs, cache, workspace, ws.path());
  ASSERT_TRUE(again.ok()) << again.error().message;
  EXPECT_TRUE(again->committed.empty());
  EXPECT_EQ(again->still_pending, std::vector<std::string>{id});
  EXPECT_EQ(queued_ids(), std::vector<std::string>{id});

  fs.clear_faults();
  const size_t seen = fs.call_log().size();
  Result<RetryReport> replayed = flush_pending_operations(fs, cache, workspace, ws.path());
  ASSERT_TRUE(replayed.ok()) << replayed.error().message;
  EXPECT_EQ(replayed->committed, std::vector<std::string>{id});
  EXPECT_TRUE(queued_ids().empty());
  const std::vector<FsCall> flushes = workspace_test::flushes_since(fs, seen);
  const bool flushed =
      std::find(flushes.begin(), flushes.end(), FsCall{FsOp::SyncDir, folder}) != flushes.end();
  EXPECT_TRUE(flushed) << "the replay did not flush " << folder;
  if (!c.file.empty()) {
    ASSERT_GE(flushes.size(), 2u);
    EXPECT_EQ(std::vector<FsCall>(flushes.end() - 2, flushes.end()),
              (std::vector<FsCall>{{FsOp::SyncFile, ws.at(c.file)}, {FsOp::SyncDir, folder}}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    FailedFlushes, FlushRetryTest,
    ::testing::Values(
        FlushRetryCase{"Record",
                       [](const TestWorkspace& ws) { ws.put(EntityType::Person, kBob, "Bob"); },
                       [] { return create_person(kAda, "Ada"); }, "people",
                       record_path(EntityType::Person, kAda)},
        FlushRetryCase{"Tombstone",
                       [](const TestWorkspace& ws) { ws.put(EntityType::Person, kAda, "Ada"); },
                       [] { return delete_person(kAda); }, "system/tombstones/person",
                       "system/tombstones/person/" + std::string(kAda) + ".json"},
        FlushRetryCase{"FolderFoundExisting", [](const TestWorkspace&) {},
                       [] { return create_person(kAda, "Ada"); }, "", ""},
        // The file is gone when the removal is tried again: its folder is flushed.
        FlushRetryCase{"AttachmentRemoval",
                       [](const TestWorkspace& ws) {
                         ws.write("attachments/" + std::string(kAcme), "private");
                       },
                       [] { return QueuedWorkspaceOperation(RemoveAttachmentOperation{uuid(kAcme)}); },
                       "attachments", ""}),
    [](const ::testing::TestParamInfo<FlushRetryCase>& info) { return info.param.name; });

TEST_F(PendingReplayTest, AWriteGoesToTheFolderAndIsQueuedOnlyWhenItCannotReachIt) {
  Result<WorkspaceWriteResult> applied = write(create_person(kAda, "Ada"));
  ASSERT_TRUE(applied.ok());
  EXPECT_EQ(std::get<WorkspaceWriteResult::Applied>(applied->value).outcome.tag(), 0u);
  EXPECT_TRUE(queued_ids().empty());

  // Same content again: nothing new to store.
  applied = write(create_person(kAda, "Ada"));
  ASSERT_TRUE(applied.ok());
  EXPECT_EQ(std::get<WorkspaceWriteResult::Applied>(applied->value).outcome.tag(), 2u);

  std::string id = queue(create_person(kBob, "Bob"));
  EXPECT_EQ(queued_ids(), std::vector<std::string>{id});
  EXPECT_FALSE(ws.exists(record_path(EntityType::Person, kBob)));
}

TEST_F(PendingReplayTest, ConflictsAndDataErrorsAreAnsweredAndNeverQueued) {
  ASSERT_TRUE(write(create_person(kAda, "Ada")).ok());
  Result<WorkspaceWriteResult> conflict = write(create_person(kAda, "Other"));
  ASSERT_FALSE(conflict.ok());
  EXPECT_EQ(conflict.error(), CommandError::conflict("待提交操作与当前 Workspace 版本冲突。"));

  // A revision that skips one is refused as invalid, not kept for later.
  Result<WorkspaceWriteResult> invalid =
      write(write_person(kAda, "Ada 2", WritePrecondition::matches(version_of(kAda)), 5));
  ASSERT_FALSE(invalid.ok());
  EXPECT_EQ(invalid.error().code, ErrorCode::Validation);
  EXPECT_TRUE(queued_ids().empty());
}

TEST_F(PendingReplayTest, ADirectWriteDropsTheRecordsOlderQueuedRows) {
  ws.put(EntityType::Person, kAda, "Ada");
  const EntityVersion v1 = version_of(kAda);
  queue(update_person(kAda, "Queued", v1));
  std::string other = queue(create_person(kBob, "Bob"));

  // The folder is back and the record is written again, from the file as it is.
  ASSERT_TRUE(write(update_person(kAda, "Direct", v1)).ok());
  EXPECT_EQ(queued_ids(), std::vector<std::string>{other});

  Result<RetryReport> replay = flush_pending_operations(fs, cache, workspace, ws.path());
  ASSERT_TRUE(replay.ok()) << replay.error().message;
  EXPECT_EQ(replay->committed, std::vector<std::string>{other});
  EXPECT_EQ(read_entity_document(ws.path(), record_path(EntityType::Person, kAda))
                ->fields.front().value.as_string(),
            "Direct");
}

TEST_F(PendingReplayTest, ReplayingAnEmptyQueueAnswersEmptyLists) {
  Result<RetryReport> replay = flush_pending_operations(fs, cache, workspace, ws.path());
  ASSERT_TRUE(replay.ok());
  EXPECT_EQ(*replay, RetryReport{});
}

TEST_F(PendingReplayTest, AReplayKeepsWhatStillCannotBeWrittenInQueueOrder) {
  std::string first = queue(create_person(kAda, "Ada"));
  std::string second = queue(create_person(kBob, "Bob"));
  fs.fail_always(FsOp::WriteNewFile, ENOSPC);
  Result<RetryReport> replay = flush_pending_operations(fs, cache, workspace, ws.path());
  ASSERT_TRUE(replay.ok());
  EXPECT_TRUE(replay->committed.empty());
  EXPECT_EQ(replay->still_pending, (std::vector<std::string>{first, second}));
  EXPECT_EQ(queued_ids(), (std::vector<std::string>{first, second}));
}

// A conflict holds its row, with why it is held kept beside it; the rows before it and
// after it replay. A replay that holds it again for the same reason changes nothing.
TEST_F(PendingReplayTest, AConflictHoldsItsRowAndTheRowsAroundItReplay) {
  std::string first = queue(create_person(kAda, "Ada"));
  std::string second = queue(create_person(kBob, "Bob"));
  std::string third = queue(create_person(kAcme, "Acme"));
  ws.put(EntityType::Person, kBob, "Someone else's Bob");

  Result<RetryReport> replay = flush_pending_operations(fs, cache, workspace, ws.path());
  ASSERT_TRUE(replay.ok()) << replay.error().message;
  EXPECT_EQ(replay->committed, (std::vector<std::string>{first, third}));
  EXPECT_EQ(replay->still_pending, std::vector<std::string>{second});
  EXPECT_EQ(replay->held, std::vector<std::string>{second});
  EXPECT_TRUE(replay->holds_changed);
  EXPECT_EQ(queued_ids(), std::vector<std::string>{second});
  EXPECT_TRUE(ws.exists(record_path(EntityType::Person, kAda)));
  EXPECT_TRUE(ws.exists(record_path(EntityType::Person, kAcme)));
  auto rows = select_pending_operations(cache, workspace);
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0].hold, (RowHold{ErrorCode::Conflict, std::string(kQueuedConflictMessage)}));

  replay = flush_pending_operations(fs, cache, workspace, ws.path());
  ASSERT_TRUE(replay.ok()) << replay.error().message;
  EXPECT_EQ(replay->held, std::vector<std::string>{second});
  EXPECT_FALSE(replay->holds_changed);
}

TEST_F(PendingReplayTest, ARowThatFindsTheFileAlreadyEqualIsCommitted) {
  std::string id = queue(create_person(kAda, "Ada"));
  ASSERT_TRUE(apply_queued_operation(real, ws.path(), create_person(kAda, "Ada")).ok());
  Result<RetryReport> replay = flush_pending_operations(fs, cache, workspace, ws.path());
  ASSERT_TRUE(replay.ok());
  EXPECT_EQ(replay->committed, std::vector<std::string>{id});
  EXPECT_TRUE(queued_ids().empty());
}

TEST_F(PendingReplayTest, QueuedTombstonesAreReplayedAsTombstones) {
  ws.put(EntityType::Person, kAda, "Ada");
  queue(delete_person(kAda));
  ASSERT_TRUE(flush_pending_operations(fs, cache, workspace, ws.path()).ok());
  EXPECT_TRUE(ws.exists("system/tombstones/person/" + std::string(kAda) + ".json"));
  EXPECT_TRUE(ws.exists(record_path(EntityType::Person, kAda)));
}

// A row that cannot be read holds every other row of its record, also one that sorts before
// it (another program's clock, or this one's set back): none overtakes the row it waits for.
TEST_F(PendingReplayTest, AnUnreadableRowHoldsItsRecordsRowsWhateverTheirOrder) {
  using cache_test::insert_raw_row;
  insert_raw_row(cache, kWorkspaceA, "newer", kAcme, "2024-01-01T00:00:00+00:00",
                 write_queued_operation_json(create_person(kAcme, "Acme")));
  insert_raw_row(cache, kWorkspaceA, "u", kAcme, "2024-01-02T00:00:00+00:00",
                 R"({"operation":"write_something_new"})");
  insert_raw_row(cache, kWorkspaceA, "other", kBob, "2024-01-03T00:00:00+00:00",
                 write_queued_operation_json(create_person(kBob, "Bob")));
  Result<RetryReport> replay = flush_pending_operations(fs, cache, workspace, ws.path());
  ASSERT_TRUE(replay.ok()) << replay.error().message;
  EXPECT_EQ(replay->committed, std::vector<std::string>{"other"});
  EXPECT_EQ(replay->still_pending, (std::vector<std::string>{"newer", "u"}));
  EXPECT_EQ(replay->unreadable, std::vector<std::string>{"u"});
  EXPECT_FALSE(ws.exists(record_path(EntityType::Person, kAcme)));
  EXPECT_EQ(queued_ids(), (std::vector<std::string>{"newer", "u"}));
}

// A delete that removes a file is in the queue before its tombstone is written: a queue that
// cannot take it leaves the folder untouched, and the answer is that failure.
TEST_F(PendingReplayTest, ADeleteWithAFileIsQueuedBeforeItsTombstoneIsWritten) {
  const std::string file = "attachments/" + std::string(kTag);
  ws.put(archive_record(kAcme, file));
  ws.write(file, "private bytes");
  const std::string tombstone = "system/tombstones/archive/" + std::string(kAcme) + ".json";
  // Whether the delete's row was queued when the tombstone's file was first written.
  std::optional<bool> queued_first;
  struct Watching final : ForwardingFileSystem {
    Watching(FileSystem& inner, std::function<void(const std::string&)> seen)
        : ForwardingFileSystem(inner), seen(std::move(seen)) {}
    Result<void, WriteFileError> write_new_file_at(const FolderHandle& dir, const std::string& name,
                                                   std::string_view bytes) override {
      seen(dir.path());
      return inner().write_new_file_at(dir, name, bytes);
    }
    std::function<void(const std::string&)> seen;
  } hooked(fs, [&](const std::string& folder) {
    if (!queued_first && folder.ends_with("/system/tombstones/archive")) {
      queued_first = !queued_ids().empty();
    }
  });
  auto row = encode_queued_operation("delete", delete_archive_with_file(kAcme, kTag));
  ASSERT_TRUE(row.ok());
  Result<WorkspaceWriteResult> deleted = apply_or_queue(hooked, cache, workspace, *row, ws.path(),
                                                        delete_archive_with_file(kAcme, kTag));
  ASSERT_TRUE(deleted.ok()) << deleted.error().message;
  EXPECT_FALSE(deleted->is_queued());
  EXPECT_EQ(queued_first, std::optional<bool>(true));
  EXPECT_TRUE(queued_ids().empty());
  EXPECT_FALSE(ws.exists(file));

  // The queue refuses the row (a full disk): nothing is written, and the failure is the answer.
  ws.put(archive_record(kBob, file));
  ws.write(file, "private bytes");
  cache_test::exec(cache,
                   "CREATE TRIGGER refuse BEFORE INSERT ON pending_operations"
                   " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
  fs.fail_always(FsOp::SyncDir, EIO, path_is(ws.at("attachments")));
  row = encode_queued_operation("refused", delete_archive_with_file(kBob, kTag));
  ASSERT_TRUE(row.ok());
  Result<WorkspaceWriteResult> refused =
      apply_or_queue(fs, cache, workspace, *row, ws.path(), delete_archive_with_file(kBob, kTag));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), CommandError(ErrorCode::Internal,
                                          "缓存数据库操作失败：database or disk is full", false));
  EXPECT_FALSE(ws.exists("system/tombstones/archive/" + std::string(kBob) + ".json"));
  EXPECT_TRUE(ws.exists(file));
  EXPECT_TRUE(ws.exists(tombstone));
}

TEST(RetryReportJson, ListsBothArraysEvenWhenEmpty) {
  json::Value value = retry_report_to_json(RetryReport{{"a", "b"}, {}, {}, {}, {}, false});
  ASSERT_TRUE(value.is_object());
  const json::Object& object = value.as_object();
  ASSERT_EQ(object.size(), 2u);
  EXPECT_EQ(object[0].key, "committed");
  EXPECT_EQ(object[0].value, json::Value(json::Array{json::Value("a"), json::Value("b")}));
  EXPECT_EQ(object[1].key, "still_pending");
  EXPECT_EQ(object[1].value, json::Value(json::Array{}));
}

}  // namespace
}  // namespace quillory
