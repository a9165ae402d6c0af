// A write answered as queued survives a power cut at any later moment and the next start's
// opening of the cache, a row the queue cannot read is never lost, a refused delete never
// costs its record's rows, and a row answered as deleted (replayed, replaced, refused, or
// made stale by a direct write) does not come back. SQLite's
// own file calls go through a VFS shim that records every change to the cache's folder;
// after each prefix of them, every state a cut there may leave (each unflushed folder change
// kept or lost, each file's unflushed data lost, torn, zero-filled or whole; see
// storage/power_cut_file_system.h for the bounds) is written out and the queue is read back
// through the ordinary VFS, which rolls a journal left behind back as it would after the cut.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cache/pending_queue.h"
#include "cache/recording_vfs_test_support.h"
#include "cache/test_support.h"
#include "storage/power_cut_file_system.h"
#include "storage/storage_test_support.h"

namespace quillory {
namespace {

using namespace cache_test;

// What the queue must show at the cuts of [from, until): one of `rows` queued, or, when
// `gone`, the row not queued.
struct Expectation {
  std::vector<std::string> rows;
  bool gone = false;
  size_t from = 0;
  size_t until = std::numeric_limits<size_t>::max();
};

// The queue's routines run against the recorded cache file, and what each answered is kept
// as an expectation from the change count at which it answered.
class QueueRun {
 public:
  QueueRun(PowerCutFileSystem& recorder, WorkspaceCache& cache)
      : recorder_(recorder), cache_(cache) {}

  void put(const std::string& id, std::string_view record) {
    const size_t start = recorder_.change_count();
    // A put replaces the older row of the same record in the same transaction: until it
    // is answered, one of the two is there.
    std::optional<std::string> older;
    if (auto found = rows_of_.find(std::string(record)); found != rows_of_.end()) {
      older = found->second;
      close(*older, start);
      expectations_.push_back({{*older, id}, false, start});
    }
    auto row = encode_queued_operation(id, write_entity(record, WritePrecondition::absent()));
    ASSERT_TRUE(row.ok());
    Status put = put_pending_operation(cache_, uuid(kWorkspaceA), *row);
    ASSERT_TRUE(put.ok()) << put.error().message;
    if (older) {
      expectations_.back().until = recorder_.change_count();
      gone(*older);
    }
    rows_of_[std::string(record)] = id;
    open(id);
  }

  // A replay: the rows in queue order, each deleted as its write reaches the folder.
  void replay(size_t rows) {
    auto queued = select_pending_operations(cache_, uuid(kWorkspaceA));
    ASSERT_TRUE(queued.ok()) << queued.error().message;
    ASSERT_GE(queued->size(), rows);
    for (size_t i = 0; i < rows; ++i) {
      const PendingOperationRow& row = (*queued)[i];
      close(row.operation_id, recorder_.change_count());
      Status deleted = delete_pending_operation(cache_, uuid(kWorkspaceA), row.operation_id);
      ASSERT_TRUE(deleted.ok()) << deleted.error().message;
      gone(row.operation_id);
      rows_of_.erase(row.entity_id);
    }
  }

  // A delete that removes a file is put beside the record's rows before its tombstone is
  // tried, and taken out again when the folder refuses it: the record's rows stay
  // throughout, and the delete's row is gone once the refusal is answered.
  void refused_delete(const std::string& id, std::string_view record) {
    WriteTombstoneOperation removal =
        std::get<WriteTombstoneOperation>(write_tombstone(record, WritePrecondition::absent()));
    removal.remove_attachment = uuid(kWriter);
    auto row = encode_queued_operation(id, removal);
    ASSERT_TRUE(row.ok());
    Status added = add_pending_operation(cache_, uuid(kWorkspaceA), *row);
    ASSERT_TRUE(added.ok()) << added.error().message;
    Status refused = delete_pending_operation(cache_, uuid(kWorkspaceA), id);
    ASSERT_TRUE(refused.ok()) << refused.error().message;
    gone(id);
  }

  // A direct write of the record reached the folder: its queued rows are stale.
  void drop_record(std::string_view record) {
    const std::string id = rows_of_.at(std::string(record));
    close(id, recorder_.change_count());
    Status dropped = delete_pending_operations_of_record(cache_, uuid(kWorkspaceA), "person", record);
    ASSERT_TRUE(dropped.ok()) << dropped.error().message;
    gone(id);
    rows_of_.erase(std::string(record));
  }

  // A row that was queued before the record began and must stay queued at every cut: one
  // the queue cannot read, which no put or drop of its record takes away.
  void stays(const std::string& id) { expectations_.push_back({{id}, false, 0}); }

  const std::vector<Expectation>& expectations() const { return expectations_; }

 private:
  void open(const std::string& id) {
    open_[id] = expectations_.size();
    expectations_.push_back({{id}, false, recorder_.change_count()});
  }
  void close(const std::string& id, size_t at) {
    expectations_[open_.at(id)].until = at;
    open_.erase(id);
  }
  void gone(const std::string& id) {
    expectations_.push_back({{id}, true, recorder_.change_count()});
  }

  PowerCutFileSystem& recorder_;
  WorkspaceCache& cache_;
  std::vector<Expectation> expectations_;
  std::map<std::string, size_t> open_;
  std::map<std::string, std::string> rows_of_;  // record id -> its queued row
};

struct CutReport {
  CutTally tally;
  size_t lost = 0;     // a queued row missing
  size_t revived = 0;  // a deleted row back
  size_t unreadable = 0;
};

class QueuePowerCutTest : public TempFolder {
 protected:
  // Puts three writes, replaces one, refuses a delete of that record, replays two and drops
  // the last as stale, beside a row of the first record that cannot be read, then checks
  // every state after every cut.
  CutReport run(const char* synchronous) {
    CutReport report;
    RealFileSystem real;
    PowerCutFileSystem recorder(real, std::filesystem::canonical(root_).string());
    RecordingVfs vfs(recorder);
    EXPECT_TRUE(vfs.registered());
    const std::filesystem::path file =
        std::filesystem::canonical(root_) / "workspace-cache.sqlite3";
    {
      auto cache = open_cache_file(file);
      EXPECT_TRUE(cache.ok()) << cache.error().message;
      if (!cache.ok()) return report;
      if (synchronous != nullptr) exec(*cache, synchronous);
      insert_raw_row(*cache, kWorkspaceA, "unreadable", kPersonId, "9999-12-31T00:00:00+00:00",
                     R"({"operation":"write_attachment_meta"})");
      recorder.restart();
      QueueRun queue(recorder, *cache);
      queue.stays("unreadable");
      queue.put("op-1", kPersonId);
      queue.put("op-2", kOtherId);
      queue.put("op-3", kWriter);
      queue.put("op-4", kPersonId);
      queue.refused_delete("op-5", kPersonId);
      queue.replay(2);
      queue.drop_record(kPersonId);
      if (::testing::Test::HasFatalFailure()) return report;

      for (size_t prefix = 0; prefix <= recorder.change_count(); ++prefix) {
        const CutImages cut = recorder.cut_images(prefix);
        report.tally.add(cut);
        for (const FolderImage& image : cut.images) {
          storage_test::ScratchRoot after;
          PowerCutFileSystem::materialize(image, after.path());
          // A deleted row must not be in the file; a queued one must be in the queue the
          // next start finds, after the opening's own clean-up.
          const std::filesystem::path after_cut = after.at("workspace-cache.sqlite3");
          std::optional<std::set<std::string>> ids = read_queued_ids(after_cut);
          std::optional<std::set<std::string>> at_restart = read_queued_ids_at_restart(after_cut);
          if (!ids || !at_restart) {
            ++report.unreadable;
            continue;
          }
          for (const Expectation& expected : queue.expectations()) {
            if (prefix < expected.from || prefix >= expected.until) continue;
            bool stored = false;
            bool queued = false;
            for (const std::string& id : expected.rows) {
              stored = stored || ids->contains(id);
              queued = queued || at_restart->contains(id);
            }
            if (expected.gone && stored) ++report.revived;
            if (!expected.gone && !queued) ++report.lost;
          }
        }
      }
    }
    return report;
  }
};

TEST_F(QueuePowerCutTest, QueuedRowsSurviveAndDeletedRowsStayGoneAtEveryCut) {
  const CutReport report = run(nullptr);
  EXPECT_EQ(report.lost, 0u);
  EXPECT_EQ(report.revived, 0u);
  EXPECT_EQ(report.unreadable, 0u);
  EXPECT_GT(report.tally.cuts, 60u);
  std::cout << "power cut: the queue (put, replace, refused delete, replay, drop), "
            << report.tally.summary() << ", " << report.lost << " queued rows lost, "
            << report.revived << " deleted rows back\n";
}

// The check finds the fault it is there for: without a flush of the folder after the
// journal's deletion, a cut can bring the journal back, and the reopened database rolls the
// last answered change back: a queued row is lost, or a deleted one comes back.
TEST_F(QueuePowerCutTest, WithoutTheFolderFlushACutLosesAnAnsweredChange) {
  const CutReport report = run("PRAGMA synchronous = FULL;");
  EXPECT_GT(report.lost, 0u);
  EXPECT_GT(report.revived, 0u);
  std::cout << "power cut: the queue at synchronous FULL, " << report.tally.cuts << " cut points, "
            << report.lost << " queued rows lost, " << report.revived << " deleted rows back\n";
}

}  // namespace
}  // namespace quillory
