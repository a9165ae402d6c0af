// A power cut at any point of a write leaves a workspace that reads back whole, and every
// write answered as done is in it. Each write path runs through a file system that records
// every change it makes to the folder; after each prefix of those changes, every content the
// folder may have after a cut there (what was flushed survives; the rest may be lost, or
// torn if it is file data) is written out and read back.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "storage/attachments.h"
#include "storage/fault_file_system.h"
#include "storage/power_cut_file_system.h"
#include "workspace/entity_files.h"
#include "workspace/scan.h"
#include "workspace/service_test_support.h"
#include "workspace/tombstones.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using namespace service_test;

// What a write answered as done promises about the folder from then on.
struct Promise {
  enum class Kind : uint8_t {
    Record,     // the record file decodes with at least this revision
    Tombstone,  // the tombstone file is valid
    Bytes,      // the file holds exactly these bytes
    Gone,       // nothing has this path
  };
  Kind kind;
  std::string path;  // below the root
  uint64_t revision = 0;
  std::string bytes;
};

// One run of steps, each answering the promises of what it wrote.
class WriteRun {
 public:
  WriteRun(WorkspaceService& service, PowerCutFileSystem& recorder, FaultFileSystem& faults)
      : service(service), recorder(recorder), faults(faults) {}

  // Keeps the promises, due from the change count at which the step answered.
  void answered(std::vector<Promise> promises) {
    for (Promise& promise : promises) due.push_back({recorder.change_count(), std::move(promise)});
  }

  WorkspaceService& service;
  PowerCutFileSystem& recorder;
  FaultFileSystem& faults;
  std::vector<std::pair<size_t, Promise>> due;
};

using Step = std::function<void(WriteRun&)>;

struct WritePath {
  std::string name;
  std::vector<Step> steps;
};

Promise record_promise(std::string_view id, uint64_t revision) {
  return Promise{Promise::Kind::Record, record_path(EntityType::Person, id), revision, {}};
}

// A write through the service that must reach the folder.
Step write(QueuedWorkspaceOperation operation, Promise promise) {
  return [operation = std::move(operation), promise = std::move(promise)](WriteRun& run) {
    Result<WorkspaceWriteResult> written = run.service.apply_workspace_mutation(operation);
    ASSERT_TRUE(written.ok()) << written.error().message;
    ASSERT_FALSE(written->is_queued());
    run.answered({promise});
  };
}

Step create(std::string_view id, std::string name) {
  return write(create_person(id, std::move(name)), record_promise(id, 1));
}

Step update(std::string_view id, std::string name, uint64_t revision) {
  return [id = std::string(id), name = std::move(name), revision](WriteRun& run) {
    auto current = run.service.with_workspace_root([&](FileSystem& fs, const std::string& root) {
      return read_entity_file(fs, root, record_path(EntityType::Person, id));
    });
    ASSERT_TRUE(current.ok()) << current.error().message;
    ASSERT_EQ(current->version.revision + 1, revision);
    write(update_person(id, name, current->version), record_promise(id, revision))(run);
  };
}

Step remove(std::string_view id) {
  return write(delete_person(id),
               Promise{Promise::Kind::Tombstone,
                       "system/tombstones/person/" + std::string(id) + ".json", 1, {}});
}

// Saves an attachment and, when `then_remove`, removes it again.
Step attachment(std::string bytes, bool then_remove) {
  return [bytes = std::move(bytes), then_remove](WriteRun& run) {
    Result<StoredAttachment> stored = run.service.with_workspace_folder(
        [&](FileSystem& fs, const FolderHandle& root) { return save_attachment(fs, root, bytes); });
    ASSERT_TRUE(stored.ok()) << stored.error().message;
    run.answered({Promise{Promise::Kind::Bytes, stored->relative_path, 0, bytes}});
    if (!then_remove) return;
    const std::string name = stored->relative_path.substr(std::string("attachments/").size());
    Status removed = run.service.with_workspace_folder(
        [&](FileSystem& fs, const FolderHandle& root) { return remove_attachment_file(fs, root, name); });
    ASSERT_TRUE(removed.ok()) << removed.error().message;
    // The file kept before is no promise any more.
    std::erase_if(run.due, [&](const auto& d) { return d.second.path == stored->relative_path; });
    run.answered({Promise{Promise::Kind::Gone, stored->relative_path, 0, {}}});
  };
}

// Writes queued while the folder refuses them, then replayed once it takes them again.
Step queued_then_replayed(std::string_view first, std::string_view second) {
  return [first = std::string(first), second = std::string(second)](WriteRun& run) {
    run.faults.fail_always(FsOp::WriteNewFile, ENOSPC);
    for (const std::string& id : {first, second}) {
      Result<WorkspaceWriteResult> written =
          run.service.apply_workspace_mutation(create_person(id, "queued " + id));
      ASSERT_TRUE(written.ok()) << written.error().message;
      ASSERT_TRUE(written->is_queued());
    }
    run.faults.clear_faults();
    Result<RetryReport> replayed = run.service.retry_queued_writes();
    ASSERT_TRUE(replayed.ok()) << replayed.error().message;
    ASSERT_EQ(replayed->committed.size(), 2u);
    run.answered({record_promise(first, 1), record_promise(second, 1)});
  };
}

const std::vector<WritePath>& write_paths() {
  static const std::vector<WritePath> paths = {
      {"create into a new folder", {create(kAda, "Ada")}},
      {"create beside another record", {create(kAda, "Ada"), create(kBob, "Bob")}},
      {"update", {create(kAda, "Ada"), update(kAda, "Ada L.", 2), update(kAda, "Ada K.", 3)}},
      {"delete with a tombstone", {create(kAda, "Ada"), remove(kAda), remove(kBob)}},
      {"attachment saved", {attachment("private bytes", false), attachment("more", false)}},
      {"attachment saved and removed", {attachment("private bytes", true)}},
      {"queue replayed", {queued_then_replayed(kAda, kBob)}},
  };
  return paths;
}

// Checks one promise against the folder at `root`.
void expect_kept(const std::string& root, const Promise& promise, const std::string& where) {
  RealFileSystem real;
  switch (promise.kind) {
    case Promise::Kind::Record: {
      Result<StoredEntity> stored = read_entity_file(real, root, promise.path);
      ASSERT_TRUE(stored.ok()) << where << ": " << stored.error().message;
      EXPECT_GE(stored->version.revision, promise.revision) << where;
      break;
    }
    case Promise::Kind::Tombstone: {
      Result<Uuid> id = parse_tombstone_file(real, root, join_path(root, promise.path), "person");
      EXPECT_TRUE(id.ok()) << where << ": " << (id.ok() ? "" : id.error().message);
      break;
    }
    case Promise::Kind::Bytes: {
      FsResult<std::string> bytes = real.read_beneath(root, promise.path, 1 << 20);
      ASSERT_TRUE(bytes.ok()) << where << ": " << bytes.error().text();
      EXPECT_EQ(*bytes, promise.bytes) << where;
      break;
    }
    case Promise::Kind::Gone: {
      FsResult<FileStat> seen = real.lstat(join_path(root, promise.path));
      EXPECT_TRUE(!seen.ok() && seen.error().is_not_found()) << where << ": came back";
      break;
    }
  }
}

TEST(PowerCutTest, EveryCutLeavesAReadableWorkspaceWithEveryAnsweredWrite) {
  size_t cut_points = 0;
  size_t images = 0;
  for (const WritePath& path : write_paths()) {
    SCOPED_TRACE(path.name);
    TestWorkspace ws;
    RealFileSystem real;
    FaultFileSystem faults(real);
    auto recorder = std::make_shared<PowerCutFileSystem>(faults, ws.path());
    WorkspaceService service(recorder, WorkspaceServiceOptions{.watch = false});
    ASSERT_TRUE(service.connect_workspace(ws.path()).ok());
    WriteRun run(service, *recorder, faults);
    for (const Step& step : path.steps) {
      step(run);
      if (::testing::Test::HasFatalFailure()) return;
    }

    const size_t changes = recorder->change_count();
    for (size_t prefix = 0; prefix <= changes; ++prefix) {
      ++cut_points;
      for (const FolderImage& image : recorder->images_after(prefix)) {
        ++images;
        const std::string where = path.name + ", cut after " + std::to_string(prefix) + " of " +
                                  std::to_string(changes) + " changes";
        storage_test::ScratchRoot after;
        PowerCutFileSystem::materialize(image, after.path());
        // Reads back whole: a torn temporary file is skipped by its name, a torn record or
        // tombstone would be an issue.
        Result<WorkspaceSnapshot> scanned = scan_workspace(after.path());
        ASSERT_TRUE(scanned.ok()) << where << ": " << scanned.error().message;
        for (const ScanIssue& issue : scanned->issues) {
          ADD_FAILURE() << where << ": " << issue.path << ": " << issue.message;
        }
        for (const auto& [answered_at, promise] : run.due) {
          if (answered_at <= prefix) expect_kept(after.path(), promise, where);
        }
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
  std::cout << "power cut: " << write_paths().size() << " write paths, " << cut_points
            << " cut points, " << images << " folder states after a cut\n";
  ::testing::Test::RecordProperty("write_paths", static_cast<int>(write_paths().size()));
  ::testing::Test::RecordProperty("cut_points", static_cast<int>(cut_points));
  ::testing::Test::RecordProperty("folder_states", static_cast<int>(images));
}

}  // namespace
}  // namespace quillory
