// A power cut at any point of a write leaves a workspace that reads back whole, every write
// answered as done is in it, and every write answered as queued is in the queue or in it.
// Each write path runs through a file system that records every change it makes to the
// workspace folder, and SQLite's calls on the cache file beside it join the same record.
// After each prefix of those changes, every state the folders may be in after a cut there
// (each unflushed folder change kept or lost, each file's unflushed data lost, torn,
// zero-filled or whole, within the bounds that storage/power_cut_file_system.h states) is
// written out and read back: the workspace by a scan, the queue through SQLite's own VFS.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cache/recording_vfs_test_support.h"
#include "cache/test_support.h"
#include "cache/workspace_cache.h"
#include "storage/attachments.h"
#include "storage/content_hash.h"
#include "storage/fault_file_system.h"
#include "storage/path_components.h"
#include "storage/power_cut_file_system.h"
#include "workspace/entity_files.h"
#include "workspace/scan.h"
#include "workspace/service_test_support.h"
#include "workspace/tombstones.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

using namespace service_test;

// The recorded folder holds the workspace and, beside it, the application's cache file.
constexpr std::string_view kWorkspaceFolder = "workspace";
constexpr std::string_view kCacheFile = "cache/workspace-cache.sqlite3";

// What a write's answer promises about the folders from then on.
struct Promise {
  enum class Kind : uint8_t {
    Record,     // the record file decodes with at least this revision
    Tombstone,  // the tombstone file is valid
    Bytes,      // the file holds exactly `bytes`
    Either,     // the file holds exactly `bytes` or exactly `other`: a replacement under way
    Gone,       // nothing has this path
    Queued,     // the operation is in the queue, or `path` holds what it writes (`writes`)
                // and nothing has the path `gone` (when given): a file it removes
    InQueue,    // the operation is in the queue, whatever else happens
    WrittenAhead,  // a delete that removes a file: its row is in the queue (any row when
                   // `operation_id` is empty), or the tombstone `path` is in and the file
                   // `gone` is gone, or neither (nothing of it done yet)
    QueueIs,       // the queue holds exactly the rows `rows`
    NoneHeld,      // the next start, which replays the queue, holds no row of it
  };
  Kind kind;
  std::string path;  // below the workspace root
  uint64_t revision = 0;
  std::string bytes;
  std::string other;
  std::string operation_id;    // Queued, InQueue
  Kind writes = Kind::Record;  // Queued: Record or Tombstone
  std::string gone;            // Queued: a path the operation removes, if any
  std::set<std::string> rows;  // QueueIs

  static Promise of(Kind kind, std::string path, std::string bytes = {}, std::string other = {}) {
    Promise promise;
    promise.kind = kind;
    promise.path = std::move(path);
    promise.bytes = std::move(bytes);
    promise.other = std::move(other);
    return promise;
  }
};

// A promise that holds at the cuts of [from, until).
struct Due {
  size_t from;
  size_t until;
  Promise promise;
};

constexpr size_t kForever = std::numeric_limits<size_t>::max();

// One run of steps against one recorded workspace, with the promises of what they answered.
class WriteRun {
 public:
  WriteRun(WorkspaceService& service, PowerCutFileSystem& recorder, FaultFileSystem& faults,
           std::string root, std::string cache)
      : service(service),
        recorder(recorder),
        faults(faults),
        root(std::move(root)),
        cache(std::move(cache)) {}

  size_t now() const { return recorder.change_count(); }

  void keep(Promise promise, size_t from, size_t until = kForever) {
    due.push_back(Due{from, until, std::move(promise)});
  }

  // The file's content now, none when it is not there.
  std::optional<std::string> bytes_of(const std::string& path) const {
    FsResult<std::string> bytes = default_file_system().read_beneath(root, path, 1 << 20);
    if (!bytes.ok()) return std::nullopt;
    return std::move(bytes).value();
  }

  // A change of `path` begins: the bytes it held are no promise any more. Answers what
  // it holds now.
  std::optional<std::string> changing(const std::string& path) {
    for (Due& d : due) {
      const bool exact = d.promise.kind == Promise::Kind::Bytes ||
                         d.promise.kind == Promise::Kind::Either;
      if (exact && d.promise.path == path && d.until == kForever) d.until = now();
    }
    return bytes_of(path);
  }

  // A write of `promise.path` begun at `start` over `old` was answered as done: from now on
  // its promise holds and the file holds the new bytes until the next change; in between
  // it held the old bytes or the new ones, whole.
  void answered(const Promise& promise, size_t start, const std::optional<std::string>& old) {
    keep(promise, now());
    const std::optional<std::string> written = bytes_of(promise.path);
    if (!written) return;
    if (old && *old != *written) {
      keep(Promise::of(Promise::Kind::Either, promise.path, *old, *written), start, now());
    }
    keep(Promise::of(Promise::Kind::Bytes, promise.path, *written), now());
  }

  // A write was answered as queued under `id`; it removes the file `gone`, if any.
  void queued(const std::string& id, const Promise& promise, std::string gone = {}) {
    Promise in_queue = promise;
    in_queue.kind = Promise::Kind::Queued;
    in_queue.operation_id = id;
    in_queue.writes = promise.kind;
    in_queue.gone = std::move(gone);
    keep(in_queue, now());
  }

  std::string at_root(std::string_view folder) const {
    return folder.empty() ? root : join_path(root, folder);
  }

  WorkspaceService& service;
  PowerCutFileSystem& recorder;
  FaultFileSystem& faults;
  std::string root;   // canonical
  std::string cache;  // the cache database file
  std::vector<Due> due;
  // The relative path of the attachment the last archive_with_file step saved.
  std::string attachment;
};

using Step = std::function<void(WriteRun&)>;

struct WritePath {
  std::string name;
  std::vector<Step> steps;
};

Promise record_promise(std::string_view id, uint64_t revision) {
  Promise promise = Promise::of(Promise::Kind::Record, record_path(EntityType::Person, id));
  promise.revision = revision;
  return promise;
}

std::string tombstone_path(std::string_view id, EntityType kind = EntityType::Person) {
  return "system/tombstones/" + std::string(entity_type_name(kind)) + "/" + std::string(id) +
         ".json";
}

Promise tombstone_promise(std::string_view id, EntityType kind = EntityType::Person) {
  return Promise::of(Promise::Kind::Tombstone, tombstone_path(id, kind));
}

// A write through the service that must reach the folder at once.
Step write(QueuedWorkspaceOperation operation, Promise promise) {
  return [operation = std::move(operation), promise = std::move(promise)](WriteRun& run) {
    const size_t start = run.now();
    const std::optional<std::string> old = run.changing(promise.path);
    Result<WorkspaceWriteResult> written = run.service.apply_workspace_mutation(operation);
    ASSERT_TRUE(written.ok()) << written.error().message;
    ASSERT_FALSE(written->is_queued());
    run.answered(promise, start, old);
  };
}

Step create(std::string_view id, std::string name) {
  return write(create_person(id, std::move(name)), record_promise(id, 1));
}

// The next revision of the record, through the replacing rename.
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

Step remove(std::string_view id) { return write(delete_person(id), tombstone_promise(id)); }

// A tombstone of the given revision written over the one there, whose revision is one less.
QueuedWorkspaceOperation tombstone_over(const WriteRun& run, std::string_view id,
                                        uint64_t revision) {
  auto operation = std::get<WriteTombstoneOperation>(delete_person(id));
  const std::optional<std::string> current = run.bytes_of(tombstone_path(id));
  EXPECT_TRUE(current.has_value());
  operation.revision = revision;
  operation.updated_at = workspace_test::at("2024-05-0" + std::to_string(revision + 1) + "T08:30:00Z");
  operation.precondition =
      WritePrecondition::matches(EntityVersion{revision - 1, content_hash(current.value_or(""))});
  return operation;
}

Step rewrite_tombstone(std::string_view id, uint64_t revision) {
  return [id = std::string(id), revision](WriteRun& run) {
    write(tombstone_over(run, id, revision), tombstone_promise(id))(run);
  };
}

// Saves an attachment and, when `then_remove`, removes it again.
Step attachment(std::string bytes, bool then_remove) {
  return [bytes = std::move(bytes), then_remove](WriteRun& run) {
    Result<StoredAttachment> stored = run.service.with_workspace_folder(
        [&](FileSystem& fs, const FolderHandle& root) { return save_attachment(fs, root, bytes); });
    ASSERT_TRUE(stored.ok()) << stored.error().message;
    run.answered(Promise::of(Promise::Kind::Bytes, stored->relative_path, bytes), run.now(),
                 std::nullopt);
    if (!then_remove) return;
    const std::string name = stored->relative_path.substr(std::string("attachments/").size());
    run.changing(stored->relative_path);
    Status removed = run.service.with_workspace_folder(
        [&](FileSystem& fs, const FolderHandle& root) { return remove_attachment_file(fs, root, name); });
    ASSERT_TRUE(removed.ok()) << removed.error().message;
    run.keep(Promise::of(Promise::Kind::Gone, stored->relative_path), run.now());
  };
}

// An attachment saved once a first try failed at the flush of the root after the
// attachments folder was made: the second try finds the folder there.
Step attachment_after_failed_folder_flush(std::string bytes) {
  return [bytes = std::move(bytes)](WriteRun& run) {
    auto save = [&] {
      return run.service.with_workspace_folder(
          [&](FileSystem& fs, const FolderHandle& root) { return save_attachment(fs, root, bytes); });
    };
    run.faults.fail_once(FsOp::SyncDir, EIO, path_is(run.root));
    ASSERT_FALSE(save().ok());
    ASSERT_EQ(run.faults.injected(FsOp::SyncDir), 1u);
    run.faults.clear_faults();
    Result<StoredAttachment> stored = save();
    ASSERT_TRUE(stored.ok()) << stored.error().message;
    run.answered(Promise::of(Promise::Kind::Bytes, stored->relative_path, bytes), run.now(),
                 std::nullopt);
  };
}

// An attachment removed again after the first removal's flush of its folder failed: the
// second removal finds the file gone.
Step attachment_removed_after_failed_flush(std::string bytes) {
  return [bytes = std::move(bytes)](WriteRun& run) {
    Result<StoredAttachment> stored = run.service.with_workspace_folder(
        [&](FileSystem& fs, const FolderHandle& root) { return save_attachment(fs, root, bytes); });
    ASSERT_TRUE(stored.ok()) << stored.error().message;
    run.answered(Promise::of(Promise::Kind::Bytes, stored->relative_path, bytes), run.now(),
                 std::nullopt);
    const std::string name = stored->relative_path.substr(std::string("attachments/").size());
    auto remove = [&] {
      return run.service.with_workspace_folder([&](FileSystem& fs, const FolderHandle& root) {
        return remove_attachment_file(fs, root, name);
      });
    };
    run.changing(stored->relative_path);
    run.faults.fail_once(FsOp::SyncDir, EIO, path_is(run.at_root("attachments")));
    ASSERT_FALSE(remove().ok());
    ASSERT_EQ(run.faults.injected(FsOp::SyncDir), 1u);
    run.faults.clear_faults();
    Status removed = remove();
    ASSERT_TRUE(removed.ok()) << removed.error().message;
    run.keep(Promise::of(Promise::Kind::Gone, stored->relative_path), run.now());
  };
}

// A write queued under `id`, then replayed: answers it was committed.
void replay(WriteRun& run, const std::vector<std::string>& ids) {
  Result<RetryReport> replayed = run.service.retry_queued_writes();
  ASSERT_TRUE(replayed.ok()) << replayed.error().message;
  ASSERT_EQ(replayed->committed, ids);
}

// Writes queued while the folder refuses new files, then replayed once it takes them again.
Step queued_then_replayed(std::vector<std::pair<QueuedWorkspaceOperation, Promise>> writes) {
  return [writes = std::move(writes)](WriteRun& run) {
    run.faults.fail_always(FsOp::WriteNewFile, ENOSPC);
    std::vector<std::string> ids;
    for (const auto& [operation, promise] : writes) {
      Result<WorkspaceWriteResult> written = run.service.apply_workspace_mutation(operation);
      ASSERT_TRUE(written.ok()) << written.error().message;
      ASSERT_TRUE(written->is_queued());
      ids.push_back(std::get<WorkspaceWriteResult::Queued>(written->value).operation_id);
      run.queued(ids.back(), promise);
    }
    run.faults.clear_faults();
    replay(run, ids);
    for (const auto& [operation, promise] : writes) run.answered(promise, run.now(), std::nullopt);
  };
}

// How a write whose flush failed reaches the folder after all.
enum class Then : uint8_t { Replay, Retry };

// A write whose flush of `folder` (below the root, "" for the root) fails once: the write
// is queued, then replayed from the queue or made again, and finds what the first try left.
Step flush_failed(QueuedWorkspaceOperation operation, Promise promise, std::string folder,
                  Then then) {
  return [operation = std::move(operation), promise = std::move(promise),
          folder = std::move(folder), then](WriteRun& run) {
    const size_t start = run.now();
    const std::optional<std::string> old = run.changing(promise.path);
    run.faults.fail_once(FsOp::SyncDir, EIO, path_is(run.at_root(folder)));
    const size_t injected = run.faults.injected(FsOp::SyncDir);
    Result<WorkspaceWriteResult> written = run.service.apply_workspace_mutation(operation);
    ASSERT_TRUE(written.ok()) << written.error().message;
    ASSERT_EQ(run.faults.injected(FsOp::SyncDir), injected + 1) << "the flush did not fail";
    ASSERT_TRUE(written->is_queued());
    const std::string id = std::get<WorkspaceWriteResult::Queued>(written->value).operation_id;
    run.queued(id, promise);
    run.faults.clear_faults();
    if (then == Then::Replay) {
      replay(run, {id});
    } else {
      Result<WorkspaceWriteResult> again = run.service.apply_workspace_mutation(operation);
      ASSERT_TRUE(again.ok()) << again.error().message;
      ASSERT_FALSE(again->is_queued());
    }
    run.answered(promise, start, old);
  };
}

// The same for a tombstone written over the one there.
Step tombstone_flush_failed(std::string_view id, uint64_t revision, Then then) {
  return [id = std::string(id), revision, then](WriteRun& run) {
    flush_failed(tombstone_over(run, id, revision), tombstone_promise(id),
                 "system/tombstones/person", then)(run);
  };
}

// An attachment saved, then an archive that names it.
Step archive_with_file(std::string_view id, std::string bytes) {
  return [id = std::string(id), bytes = std::move(bytes)](WriteRun& run) {
    Result<StoredAttachment> stored = run.service.with_workspace_folder(
        [&](FileSystem& fs, const FolderHandle& root) { return save_attachment(fs, root, bytes); });
    ASSERT_TRUE(stored.ok()) << stored.error().message;
    run.answered(Promise::of(Promise::Kind::Bytes, stored->relative_path, bytes), run.now(),
                 std::nullopt);
    run.attachment = stored->relative_path;
    WriteEntityOperation archive;
    archive.kind = EntityType::Archive;
    archive.mutation = workspace_test::setting(
        envelope("archive", id, 1), {{"stored_path", json::Value(stored->relative_path)}});
    archive.precondition = WritePrecondition::absent();
    Promise promise = Promise::of(Promise::Kind::Record, record_path(EntityType::Archive, id));
    promise.revision = 1;
    write(archive, promise)(run);
  };
}

// How the delete of an archive with its file reaches the folder.
enum class Delete : uint8_t {
  Direct,             // at once
  Queued,             // queued while the folder refuses new files, then replayed
  RemovalNotFlushed,  // the tombstone at once, the file's removal not flushed: queued, replayed
};

// Deletes the archive with the file the last archive_with_file step saved.
Step delete_archive_with_its_file(std::string_view id, Delete how) {
  return [id = std::string(id), how](WriteRun& run) {
    ASSERT_FALSE(run.attachment.empty());
    const std::string file = run.attachment;
    const Promise tombstone = tombstone_promise(id, EntityType::Archive);
    const QueuedWorkspaceOperation operation =
        delete_archive_with_file(id, file.substr(kAttachmentFolderName.size() + 1));
    run.changing(file);
    // Written ahead: from before the answer, the file never stays behind a tombstone
    // without the row that removes it. The path's queue holds no other row.
    Promise ahead = Promise::of(Promise::Kind::WrittenAhead, tombstone.path);
    ahead.gone = file;
    run.keep(ahead, run.now());
    if (how == Delete::Direct) {
      write(operation, tombstone)(run);
      run.keep(Promise::of(Promise::Kind::Gone, file), run.now());
      return;
    }
    if (how == Delete::Queued) {
      run.faults.fail_always(FsOp::WriteNewFile, ENOSPC);
    } else {
      run.faults.fail_once(FsOp::SyncDir, EIO, path_is(run.at_root("attachments")));
    }
    Result<WorkspaceWriteResult> written = run.service.apply_workspace_mutation(operation);
    run.faults.clear_faults();
    ASSERT_TRUE(written.ok()) << written.error().message;
    ASSERT_TRUE(written->is_queued());
    const std::string queued_id = std::get<WorkspaceWriteResult::Queued>(written->value).operation_id;
    run.queued(queued_id, tombstone, file);
    replay(run, {queued_id});
    run.answered(tombstone, run.now(), std::nullopt);
    run.keep(Promise::of(Promise::Kind::Gone, file), run.now());
  };
}

// A write queued while the folder refuses new files, that stays queued whatever follows.
Step stays_queued(QueuedWorkspaceOperation operation) {
  return [operation = std::move(operation)](WriteRun& run) {
    run.faults.fail_always(FsOp::WriteNewFile, ENOSPC);
    Result<WorkspaceWriteResult> written = run.service.apply_workspace_mutation(operation);
    run.faults.clear_faults();
    ASSERT_TRUE(written.ok()) << written.error().message;
    ASSERT_TRUE(written->is_queued());
    Promise stays;
    stays.kind = Promise::Kind::InQueue;
    stays.operation_id = std::get<WorkspaceWriteResult::Queued>(written->value).operation_id;
    run.keep(stays, run.now());
  };
}

// The archive's tombstone as another computer writes it (the sync client brings it in):
// written below the root, past the service and its queue, without touching the file.
Step deleted_elsewhere(std::string_view id) {
  return [id = std::string(id)](WriteRun& run) {
    const Promise tombstone = tombstone_promise(id, EntityType::Archive);
    const size_t start = run.now();
    Result<MutationOutcome> written = run.service.with_workspace_folder(
        [&](FileSystem& fs, const FolderHandle& root) {
          return write_tombstone_file(fs, root, EntityType::Archive, uuid(id), 1,
                                      workspace_test::at("2024-05-01T09:00:00Z"),
                                      uuid(workspace_test::kDevice), WritePrecondition::absent());
        });
    ASSERT_TRUE(written.ok()) << written.error().message;
    run.answered(tombstone, start, std::nullopt);
  };
}

// The archive's title changed, as the next revision of its file now.
QueuedWorkspaceOperation retitle_archive(const WriteRun& run, std::string_view id) {
  Result<StoredEntity> current =
      read_entity_file(run.root, record_path(EntityType::Archive, id));
  EXPECT_TRUE(current.ok());
  WriteEntityOperation retitle;
  retitle.kind = EntityType::Archive;
  retitle.mutation = workspace_test::setting(envelope("archive", id, 2),
                                             {{"title", json::Value("Renamed")}});
  retitle.precondition = WritePrecondition::matches(current.ok() ? current->version : EntityVersion{});
  return retitle;
}

// The delete of an archive with its file, refused because the archive's tombstone is there
// already (another computer deleted it): its row is put into the queue ahead of the try and
// taken out again. The record's queued write and the file stay; once the refusal is
// answered the queue is as it was.
Step refused_delete_with_its_file(std::string_view id) {
  return [id = std::string(id)](WriteRun& run) {
    ASSERT_FALSE(run.attachment.empty());
    const std::string name = run.attachment.substr(kAttachmentFolderName.size() + 1);
    Result<std::vector<PendingOperationRow>> before = run.service.list_pending_operations();
    ASSERT_TRUE(before.ok()) << before.error().message;
    Result<WorkspaceWriteResult> written =
        run.service.apply_workspace_mutation(delete_archive_with_file(id, name));
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().code, ErrorCode::Conflict) << written.error().message;
    Promise as_it_was;
    as_it_was.kind = Promise::Kind::QueueIs;
    for (const PendingOperationRow& row : *before) as_it_was.rows.insert(row.operation_id);
    run.keep(as_it_was, run.now());
  };
}

// The archive's retitling, queued while the folder refuses new files: from then on it is in
// the queue, or the archive is deleted, which it gives way to.
Step queued_until_deleted(std::string_view id) {
  return [id = std::string(id)](WriteRun& run) {
    run.faults.fail_always(FsOp::WriteNewFile, ENOSPC);
    Result<WorkspaceWriteResult> written =
        run.service.apply_workspace_mutation(retitle_archive(run, id));
    run.faults.clear_faults();
    ASSERT_TRUE(written.ok()) << written.error().message;
    ASSERT_TRUE(written->is_queued());
    run.queued(std::get<WorkspaceWriteResult::Queued>(written->value).operation_id,
               tombstone_promise(id, EntityType::Archive));
  };
}

// From here on, whatever a cut leaves, the next start leaves nothing held for the person.
Step none_held_at_any_next_start() {
  return [](WriteRun& run) {
    Promise none;
    none.kind = Promise::Kind::NoneHeld;
    run.keep(none, 0);
  };
}

// A row of another release's kind of write for the record `id`, put into the queue by hand:
// it stays there whatever is replayed around it.
Step unreadable_row(std::string id_of_row, std::string_view record) {
  return [id_of_row = std::move(id_of_row), record = std::string(record)](WriteRun& run) {
    {
      Result<WorkspaceCache> cache = open_cache_file(run.cache);
      ASSERT_TRUE(cache.ok()) << cache.error().message;
      cache_test::insert_raw_row(*cache, kWorkspaceA, id_of_row, record,
                                 "2000-01-01T00:00:00+00:00",
                                 R"({"operation":"write_attachment_meta"})");
    }
    Promise stays;
    stays.kind = Promise::Kind::InQueue;
    stays.operation_id = id_of_row;
    run.keep(stays, run.now());
  };
}

// A write of a record whose queued row cannot be read: it is queued behind that row.
Step queued_behind(QueuedWorkspaceOperation operation, Promise promise) {
  return [operation = std::move(operation), promise = std::move(promise)](WriteRun& run) {
    Result<WorkspaceWriteResult> written = run.service.apply_workspace_mutation(operation);
    ASSERT_TRUE(written.ok()) << written.error().message;
    ASSERT_TRUE(written->is_queued());
    run.queued(std::get<WorkspaceWriteResult::Queued>(written->value).operation_id, promise);
  };
}

const std::vector<WritePath>& write_paths() {
  static const std::vector<WritePath> paths = {
      {"create into a new folder", {create(kAda, "Ada")}},
      {"create beside another record", {create(kAda, "Ada"), create(kBob, "Bob")}},
      {"update through the replacing rename",
       {create(kAda, "Ada"), update(kAda, "Ada L.", 2), update(kAda, "Ada K.", 3)}},
      {"delete with a tombstone", {create(kAda, "Ada"), remove(kAda), remove(kBob)}},
      {"tombstone written over an earlier one",
       {remove(kAda), rewrite_tombstone(kAda, 2), rewrite_tombstone(kAda, 3)}},
      {"attachment saved", {attachment("private bytes", false), attachment("more", false)}},
      {"attachment saved and removed", {attachment("private bytes", true)}},
      {"queue replayed",
       {queued_then_replayed({{create_person(kAda, "queued Ada"), record_promise(kAda, 1)},
                              {create_person(kBob, "queued Bob"), record_promise(kBob, 1)},
                              {delete_person(kAcme), tombstone_promise(kAcme)}})}},
      // A first try whose flush after the rename failed left the new content in place, so
      // its replay or retry finds nothing to write; it still has to flush.
      {"record write after a failed folder flush, replayed",
       {create(kAda, "Ada"),
        flush_failed(create_person(kBob, "Bob"), record_promise(kBob, 1), "people", Then::Replay)}},
      {"record write after a failed folder flush, retried",
       {create(kAda, "Ada"),
        flush_failed(create_person(kBob, "Bob"), record_promise(kBob, 1), "people", Then::Retry)}},
      {"tombstone after a failed folder flush, replayed and rewritten",
       {remove(kBob),
        flush_failed(delete_person(kAda), tombstone_promise(kAda), "system/tombstones/person",
                     Then::Replay),
        tombstone_flush_failed(kAda, 2, Then::Replay)}},
      // A first try whose flush of the parent after a new folder failed left the folder
      // there; the replay finds it and has to flush the parent still.
      {"record folder found after a failed flush of the root",
       {flush_failed(create_person(kAda, "Ada"), record_promise(kAda, 1), "", Then::Replay)}},
      {"tombstone folders found after a failed flush of the root",
       {flush_failed(delete_person(kAda), tombstone_promise(kAda), "", Then::Replay)}},
      {"attachment folder found after a failed flush of the root",
       {attachment_after_failed_folder_flush("private bytes")}},
      {"attachment removal finds the file gone after a failed flush",
       {attachment_removed_after_failed_flush("private bytes")}},
      // A delete takes its archive's file along in the same queue row.
      {"archive deleted with its file",
       {archive_with_file(kAcme, "private bytes"),
        delete_archive_with_its_file(kAcme, Delete::Direct)}},
      {"archive delete queued with its file, replayed",
       {archive_with_file(kAcme, "private bytes"),
        delete_archive_with_its_file(kAcme, Delete::Queued)}},
      {"archive file removal not flushed, queued with the delete, replayed",
       {archive_with_file(kAcme, "private bytes"),
        delete_archive_with_its_file(kAcme, Delete::RemovalNotFlushed)}},
      // Another computer deleted the archive; this one's delete, with the file, is refused
      // while the record's retitling waits in the queue.
      {"refused delete of an archive with its file beside the record's queued write",
       {archive_with_file(kAcme, "private bytes"),
        [](WriteRun& run) { stays_queued(retitle_archive(run, kAcme))(run); },
        deleted_elsewhere(kAcme), refused_delete_with_its_file(kAcme)}},
      // This program's delete, written ahead beside the archive's queued retitling, lands:
      // a cut after its tombstone and before its row is settled leaves both rows, and the
      // next start finishes the delete rather than hold the retitling against it.
      {"a delete with its file lands beside an older queued write of its record",
       {archive_with_file(kAcme, "private bytes"), queued_until_deleted(kAcme),
        delete_archive_with_its_file(kAcme, Delete::Direct), none_held_at_any_next_start()}},
      {"a row the queue cannot read stays while the others replay",
       {unreadable_row("unreadable", kAcme),
        queued_then_replayed({{create_person(kAda, "queued Ada"), record_promise(kAda, 1)},
                              {create_person(kBob, "queued Bob"), record_promise(kBob, 1)}}),
        queued_behind(create_person(kAcme, "Acme"), record_promise(kAcme, 1))}},
  };
  return paths;
}

// Why `promise` does not hold for the workspace at `root` with `queue`, if it does not.
std::optional<std::string> broken(const std::string& root, const std::set<std::string>& queue,
                                  const Promise& promise) {
  RealFileSystem real;
  switch (promise.kind) {
    case Promise::Kind::Record: {
      Result<StoredEntity> stored = read_entity_file(real, root, promise.path);
      if (!stored.ok()) return promise.path + ": " + stored.error().message;
      if (stored->version.revision < promise.revision) {
        return promise.path + ": revision " + std::to_string(stored->version.revision) +
               " instead of " + std::to_string(promise.revision);
      }
      return std::nullopt;
    }
    case Promise::Kind::Tombstone: {
      // "system/tombstones/<kind>/<id>.json"
      const std::string kind = std::filesystem::path(promise.path).parent_path().filename();
      Result<Uuid> id = parse_tombstone_file(real, root, join_path(root, promise.path), kind);
      if (!id.ok()) return promise.path + ": " + id.error().message + " (the deleted record is back)";
      return std::nullopt;
    }
    case Promise::Kind::Bytes:
    case Promise::Kind::Either: {
      FsResult<std::string> bytes = real.read_beneath(root, promise.path, 1 << 20);
      if (!bytes.ok()) return promise.path + ": " + bytes.error().text();
      if (*bytes == promise.bytes) return std::nullopt;
      if (promise.kind == Promise::Kind::Either && *bytes == promise.other) return std::nullopt;
      return promise.path + ": neither the old nor the new content whole";
    }
    case Promise::Kind::Gone: {
      FsResult<FileStat> seen = real.lstat(join_path(root, promise.path));
      if (!seen.ok() && seen.error().is_not_found()) return std::nullopt;
      return promise.path + ": came back";
    }
    case Promise::Kind::Queued: {
      if (queue.contains(promise.operation_id)) return std::nullopt;
      Promise written = promise;
      written.kind = promise.writes;
      if (std::optional<std::string> missing = broken(root, queue, written)) {
        return "queued write neither in the queue nor in the folder: " + *missing;
      }
      if (!promise.gone.empty()) {
        if (std::optional<std::string> back =
                broken(root, queue, Promise::of(Promise::Kind::Gone, promise.gone))) {
          return "queued removal neither in the queue nor done: " + *back;
        }
      }
      return std::nullopt;
    }
    case Promise::Kind::InQueue: {
      if (queue.contains(promise.operation_id)) return std::nullopt;
      return "the queued row " + promise.operation_id + " is gone";
    }
    case Promise::Kind::NoneHeld: return std::nullopt;  // judged by a start of its own
    case Promise::Kind::QueueIs: {
      if (queue == promise.rows) return std::nullopt;
      return "the queue holds " + std::to_string(queue.size()) + " rows, not the " +
             std::to_string(promise.rows.size()) + " it held before";
    }
    case Promise::Kind::WrittenAhead: {
      if (promise.operation_id.empty() ? !queue.empty() : queue.contains(promise.operation_id)) {
        return std::nullopt;
      }
      const bool deleted =
          !broken(root, queue, Promise::of(Promise::Kind::Tombstone, promise.path));
      const bool gone = !broken(root, queue, Promise::of(Promise::Kind::Gone, promise.gone));
      if (deleted == gone) return std::nullopt;
      return deleted ? promise.gone + ": a deleted record's file stays, and no queued row removes it"
                     : promise.gone + ": removed while its record lives";
    }
  }
  return std::nullopt;
}

// What the next start, on the folders as a cut left them, holds of the queue, if anything.
std::optional<std::string> held_at_next_start(const std::string& workspace,
                                              const std::string& cache) {
  WorkspaceService service(std::make_shared<RealFileSystem>(),
                           WorkspaceServiceOptions{.watch = false});
  Result<ConnectedWorkspace> connected =
      service.connect_workspace(workspace, std::filesystem::path(cache));
  if (!connected.ok()) return "the next start fails: " + connected.error().message;
  (void)service.await_search_index();
  Result<std::vector<PendingOperationRow>> rows = service.list_pending_operations();
  if (!rows.ok()) return "the next start cannot list its queue: " + rows.error().message;
  for (const PendingOperationRow& row : *rows) {
    if (is_held(row)) {
      return "the next start holds " + row.operation_id + ": " +
             (row.hold ? row.hold->message : std::string("unreadable"));
    }
  }
  return std::nullopt;
}

// A path's workspace, set up and connected before its record starts.
struct Recorded {
  storage_test::ScratchRoot top;
  RealFileSystem real;
  FaultFileSystem faults{real};
  std::shared_ptr<PowerCutFileSystem> recorder;
  std::unique_ptr<WorkspaceService> service;
  std::string root;
};

std::unique_ptr<Recorded> set_up(cache_test::RecordingVfs& vfs) {
  auto made = std::make_unique<Recorded>();
  made->top.write(std::string(kWorkspaceFolder) + "/quillory.workspace.json",
                  manifest_text(kWorkspaceA));
  made->top.make_dirs("cache");
  made->recorder = std::make_shared<PowerCutFileSystem>(made->faults, made->top.path());
  vfs.record_into(*made->recorder);
  made->root = made->top.at(std::string(kWorkspaceFolder));
  made->service = std::make_unique<WorkspaceService>(made->recorder,
                                                     WorkspaceServiceOptions{.watch = false});
  Result<ConnectedWorkspace> connected = made->service->connect_workspace(
      made->root, std::filesystem::path(made->top.at(std::string(kCacheFile))));
  EXPECT_TRUE(connected.ok()) << connected.error().message;
  if (!connected.ok()) return nullptr;
  return made;
}

// What a state after a cut breaks: whether it reads back at all, and each promise of the
// run, whether due at that cut or not. Equal states recur at many cuts and are read once.
struct Verdicts {
  std::optional<std::string> unreadable;
  std::vector<std::optional<std::string>> promises;
};

Verdicts judge(const FolderImage& image, const std::vector<Due>& due) {
  Verdicts verdicts;
  storage_test::ScratchRoot after;
  PowerCutFileSystem::materialize(image, after.path());
  const std::string workspace = after.at(std::string(kWorkspaceFolder));
  // Reads back whole: a torn temporary file is skipped by its name, a torn record or
  // tombstone would be an issue.
  Result<WorkspaceSnapshot> scanned = scan_workspace(workspace);
  if (!scanned.ok()) {
    verdicts.unreadable = "the workspace does not scan: " + scanned.error().message;
  } else if (!scanned->issues.empty()) {
    verdicts.unreadable = scanned->issues.front().path + ": " + scanned->issues.front().message;
  }
  // The queue as the next start finds it, after its opening's own clean-up.
  const std::optional<std::set<std::string>> queue =
      cache_test::read_queued_ids_at_restart(after.at(std::string(kCacheFile)));
  if (!queue) {
    verdicts.unreadable = "the cache database does not open";
    return verdicts;
  }
  for (const Due& d : due) {
    verdicts.promises.push_back(d.promise.kind == Promise::Kind::NoneHeld
                                    ? std::nullopt
                                    : broken(workspace, *queue, d.promise));
  }
  // Last, since the start changes the state it starts on.
  for (size_t i = 0; i < due.size(); ++i) {
    if (due[i].promise.kind == Promise::Kind::NoneHeld) {
      verdicts.promises[i] = held_at_next_start(workspace, after.at(std::string(kCacheFile)));
    }
  }
  return verdicts;
}

// The cut points that broke a promise, with what broke first at each.
using Broken = std::map<size_t, std::string>;

// Runs the path's steps on its recorded workspace and checks every state after every cut.
Broken check_path(const WritePath& path, Recorded& recorded, CutTally& tally) {
  Broken broken_at;
  PowerCutFileSystem& recorder = *recorded.recorder;
  // The connect is the set-up: the record starts with the workspace and its cache made.
  recorder.restart();
  WriteRun run(*recorded.service, recorder, recorded.faults, recorded.root,
               recorded.top.at(std::string(kCacheFile)));
  for (const Step& step : path.steps) {
    step(run);
    if (::testing::Test::HasFatalFailure()) return broken_at;
  }

  std::map<FolderImage, Verdicts> judged;
  const size_t changes = recorder.change_count();
  for (size_t prefix = 0; prefix <= changes; ++prefix) {
    const CutImages cut = recorder.cut_images(prefix);
    tally.add(cut);
    for (const FolderImage& image : cut.images) {
      auto found = judged.find(image);
      if (found == judged.end()) found = judged.emplace(image, judge(image, run.due)).first;
      const Verdicts& verdicts = found->second;
      std::optional<std::string> failure = verdicts.unreadable;
      for (size_t i = 0; i < run.due.size() && !failure; ++i) {
        if (prefix >= run.due[i].from && prefix < run.due[i].until) failure = verdicts.promises[i];
      }
      if (failure) {
        broken_at.emplace(prefix, *failure);
        break;
      }
    }
  }
  if (!broken_at.empty()) {
    // Runs of cut points that broke the same promise, one line each.
    std::string lines;
    for (auto it = broken_at.begin(); it != broken_at.end();) {
      auto last = it;
      while (std::next(last) != broken_at.end() && std::next(last)->first == last->first + 1 &&
             std::next(last)->second == it->second) {
        ++last;
      }
      lines += "\n  cut after " + std::to_string(it->first) +
               (last == it ? "" : " to " + std::to_string(last->first)) + " of " +
               std::to_string(changes) + " changes: " + it->second;
      it = std::next(last);
    }
    ADD_FAILURE() << path.name << ": " << broken_at.size() << " of " << changes + 1
                  << " cut points lose an answered write" << lines;
  }
  return broken_at;
}

TEST(PowerCutTest, EveryCutLeavesAReadableWorkspaceWithEveryAnsweredOrQueuedWrite) {
  cache_test::RecordingVfs vfs;
  ASSERT_TRUE(vfs.registered());
  // Every path's workspace is connected first, so that their search indexes, written in
  // the background once the connects are quiet, are written side by side.
  std::vector<std::unique_ptr<Recorded>> recorded;
  for (size_t i = 0; i < write_paths().size(); ++i) {
    recorded.push_back(set_up(vfs));
    ASSERT_NE(recorded.back(), nullptr);
  }
  for (const auto& workspace : recorded) ASSERT_TRUE(workspace->service->await_search_index().ok());

  CutTally tally;
  size_t losing = 0;
  for (size_t i = 0; i < write_paths().size(); ++i) {
    SCOPED_TRACE(write_paths()[i].name);
    losing += check_path(write_paths()[i], *recorded[i], tally).size();
  }
  recorded.clear();
  std::cout << "power cut: " << write_paths().size() << " write paths, " << tally.summary()
            << ", " << losing << " cut points losing a write\n";
  ::testing::Test::RecordProperty("write_paths", static_cast<int>(write_paths().size()));
  ::testing::Test::RecordProperty("cut_points", static_cast<int>(tally.cuts));
  ::testing::Test::RecordProperty("states", static_cast<int>(tally.states));
  ::testing::Test::RecordProperty("combinations", static_cast<int>(tally.combinations));
  ::testing::Test::RecordProperty("files_lost", static_cast<int>(tally.file_fates[0]));
  ::testing::Test::RecordProperty("files_torn", static_cast<int>(tally.file_fates[1]));
  ::testing::Test::RecordProperty("files_zero_filled", static_cast<int>(tally.file_fates[2]));
  ::testing::Test::RecordProperty("files_whole", static_cast<int>(tally.file_fates[3]));
  ::testing::Test::RecordProperty("losing_cut_points", static_cast<int>(losing));
}

}  // namespace
}  // namespace quillory
