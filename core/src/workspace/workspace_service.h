#pragma once

// The one door through which the program reaches a workspace folder. It holds at most one
// connected workspace behind one lock; every entry point holds that lock for its whole run,
// scan, SQL and file writes included, so requests reach the folder one at a time.
//
// Snapshots are what a fresh scan of the folder would give, with the queued writes laid
// over it; files that have not changed since the last look are not decoded again. Writes
// go to the folder at once and wait in the cache's queue only when the folder cannot be
// reached; the queue is replayed after every connect and whenever the shell calls
// retry_if_pending (on each tick of the folder watcher). A queued write that cannot land is
// held, and holds its own record alone, until it lands or the person discards it.
//
// Nothing thrown inside escapes: an unexpected failure under the lock is answered as an
// internal error and marks the service poisoned, since the session may be half changed;
// from then on every entry point answers lock_poisoned_error().

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/result.h"
#include "base/timestamp.h"
#include "base/uuid.h"
#include "cache/pending_queue.h"
#include "model/entity_type.h"
#include "model/mutation.h"
#include "model/queued_operation.h"
#include "storage/file_system.h"
#include "storage/folder_watcher.h"
#include "workspace/pending_replay.h"
#include "workspace/service_errors.h"
#include "workspace/search_index_builder.h"
#include "workspace/service_options.h"
#include "workspace/workspace_snapshot.h"
#include "workspace/write_results.h"

namespace quillory {

// The answer of a connect: the root as the caller gave it and the manifest's values.
struct ConnectedWorkspace {
  std::string root;
  std::string format;
  uint32_t format_version = 0;
  Uuid workspace_id;
  Timestamp created_at;
  std::optional<Uuid> created_by;
  // Queued writes of this workspace that the connect replayed into the folder; present
  // when at least one of them reached it or the held rows changed, so the shell can tell
  // the page as after a retry.
  std::optional<RetryReport> replayed;
  // The operation ids of this workspace's queued rows that cannot be read (a later
  // release's kind of write, a damaged row), in queue order: they stay queued.
  std::vector<std::string> unreadable;
};

// The connected workspace as it is now.
struct WorkspaceAvailability {
  std::string root;  // canonical
  // Why the workspace cannot be used now, in the manifest check's own words: the root gone
  // ("工作区不可访问：…"), the root's path naming another folder or a link now
  // ("工作区文件夹已被替换。"), the manifest gone or unreadable ("无法解析工作区清单：…",
  // "无法读取工作区清单：…"), no longer valid, or naming another workspace. None when usable.
  std::optional<CommandError> unavailable;
  // The watcher's report of a look that failed, if any.
  std::optional<std::string> watcher_failure;
  // How the watcher learns of changes now; none without a watcher.
  std::optional<WatchMode> watch_mode;
  // How often the workspace turned unusable or usable again since it was connected.
  uint64_t changes = 0;
};

class WorkspaceService {
 public:
  // `fs` is the file system every call goes through; by default the real one.
  explicit WorkspaceService(std::shared_ptr<FileSystem> fs = nullptr,
                            WorkspaceServiceOptions options = {});
  ~WorkspaceService();
  WorkspaceService(const WorkspaceService&) = delete;
  WorkspaceService& operator=(const WorkspaceService&) = delete;

  // Checks the folder and its manifest, opens the cache (in memory without a path), starts
  // the watcher, scans (the scan serves the first read when the watcher follows events by
  // then), replaces the connected workspace, replays its queue and starts
  // rebuilding the search index from the scan in the background: reads do not wait for
  // the index. A failure leaves the earlier workspace connected and untouched.
  Result<ConnectedWorkspace> connect_workspace(
      const std::string& root_path,
      const std::optional<std::filesystem::path>& cache_path = std::nullopt);
  // Waits until the connected workspace's search index is rebuilt, for whatever needs it
  // whole; answers the failure that stopped the rebuild, if one did. Must not be called
  // with the service held (from inside with_workspace_root or a RecordChange).
  Status await_search_index();

  // Looks at the connected workspace's root and manifest again: cheaply (two attribute
  // reads) while the manifest stays the file that was last checked, with the whole manifest
  // check when it changed, went or came back. A workspace that turned unusable stays
  // connected and is usable again by itself once the same workspace is back.
  Result<WorkspaceAvailability> check_workspace_availability();

  // The watcher's change channel, once per connect; none when not connected, already
  // taken, the watcher did not start or the service is poisoned.
  std::optional<ChangeReceiver> take_change_receiver();
  // False when not connected or poisoned.
  bool is_workspace_connected();

  // Every record of the workspace with the queued writes laid over them; the reason the
  // workspace cannot be used now (see check_workspace_availability) when it cannot.
  // With the watcher following events, the snapshot is kept between reads and only the
  // paths it saw change are looked at again; what a read gets is still what a fresh scan
  // would give, every change finished before the read included.
  Result<WorkspaceSnapshot> load_workspace_snapshot();
  // The same without a copy: shared, and never changed once handed out.
  Result<std::shared_ptr<const WorkspaceSnapshot>> load_shared_snapshot();
  // The issues of load_workspace_snapshot.
  Result<std::vector<ScanIssue>> load_scan_issues();
  // For each folder (relative to the root), how many of its entries' names `counts`
  // accepts, taken from the folder listings kept for snapshots once they are brought up to
  // date as a read brings them; none for a folder that is missing or cannot be listed. None
  // at all when no listings are kept (the watcher does not follow events): the caller then
  // lists the folders itself. The reason the workspace cannot be used when it cannot.
  using EntryCounts = std::vector<std::optional<size_t>>;
  Result<std::optional<EntryCounts>> count_kept_entries(
      std::span<const std::string_view> folders,
      const std::function<bool(std::string_view name)>& counts);

  // Writes to the folder, or queues the write when the folder cannot be reached. The
  // manifest is checked first: when it no longer validates or names another workspace,
  // that is the answer and nothing is written or queued.
  Result<WorkspaceWriteResult> apply_workspace_mutation(QueuedWorkspaceOperation operation);
  // Updates one record under one hold of the lock: reads what the update builds on (the
  // record as it is now, see workspace/update_base.h), hands that document to `change`,
  // which answers the field and body changes to make on it and the envelope's schema
  // version, time and writer, and writes them with the record's type, id and next revision
  // under the precondition read. Only a change of the file between that read and the write
  // is a conflict. The manifest is checked first, as for apply_workspace_mutation, and a
  // record that would encode too large is refused before it is written or queued.
  // `change` runs under the lock: it must not call the service.
  using RecordChange = std::function<Result<EntityMutation>(const EntityDocument& current)>;
  Result<WorkspaceWriteResult> update_record(EntityType kind, const Uuid& id,
                                             const RecordChange& change);
  // The connected workspace's queued writes, in queue order, each with why it is held when
  // it is.
  Result<std::vector<PendingOperationRow>> list_pending_operations();
  // Replays the connected workspace's whole queue now, held rows too.
  Result<RetryReport> retry_queued_writes();
  // For the shell's beat: replays the queue when it holds rows and answers the report when
  // at least one write reached the folder or the held rows changed, none otherwise (also
  // when not connected). Without `folder_changed` only the rows that wait for the folder
  // are tried, and nothing at all when every row is held or waits behind a held one: a held
  // row is tried again once the folder changed, at a connect, or when someone asks.
  // A replay that stops on an error answers that error.
  Result<std::optional<RetryReport>> retry_if_pending(bool folder_changed = false);
  // Whether a queued row waits only for the folder (see has_waiting_operations); false
  // when not connected.
  Result<bool> has_waiting_writes();
  // Deletes one held queued row (see discard_held_operation); the record then reads as the
  // folder has it, and its later queued writes go out at the next replay.
  Status discard_pending_operation(std::string_view operation_id);

  // Runs work(fs, canonical root) under the service lock, for the few callers that read
  // workspace files themselves (the owner profile, attachments). `work` answers a Result;
  // the lock's errors come back through it. It must not call the service: the lock is held.
  template <typename Work>
  auto with_workspace_root(Work&& work)
      -> std::invoke_result_t<Work&, FileSystem&, const std::string&> {
    return with_workspace_folder([&](FileSystem& fs, const FolderHandle& root) {
      return work(fs, root.path());
    });
  }
  // The same with the root open, for the callers that write: what they write through it
  // lands below the connected folder. The root's path is checked to name that folder first.
  template <typename Work>
  auto with_workspace_folder(Work&& work)
      -> std::invoke_result_t<Work&, FileSystem&, const FolderHandle&> {
    using Answer = std::invoke_result_t<Work&, FileSystem&, const FolderHandle&>;
    std::optional<Answer> answer;
    Status status = run_with_root(
        [&](FileSystem& fs, const FolderHandle& root) { answer.emplace(work(fs, root)); });
    if (!status.ok()) return std::move(status).error();
    return std::move(*answer);
  }

 private:
  struct Session;

  Status run_with_root(const std::function<void(FileSystem&, const FolderHandle&)>& work);
  // The root for a write: the connected folder, or why it cannot be reached now.
  static Result<FolderHandle> write_root(const Session& session);
  // Whether a live archive names an attachment file, for a removal about to be made: one
  // the folder holds, or one a read sees (the folder with the queued writes laid over it).
  // An unreadable queued row of an archive may name it: that cannot be told. The caller
  // holds the lock while the check is used.
  AttachmentCheck attachment_check(Session& session);
  // Wakes the change listener when a write stayed in the queue; the caller holds the lock.
  static void nudge_when_queued(Session& session, const Result<WorkspaceWriteResult>& written);
  // The folder's snapshot without the queue, brought up to date; the caller holds the lock.
  Result<std::shared_ptr<const WorkspaceSnapshot>> folder_snapshot(Session& session);
  // What reads see: the folder's snapshot with `queued` (the workspace's queue) laid over a
  // copy of it; the caller holds the lock.
  Result<std::shared_ptr<const WorkspaceSnapshot>> shown_snapshot(
      Session& session, std::vector<QueuedOperationEntry>& queued);
  // The folder's snapshot with `queued` laid over a copy of it.
  static std::shared_ptr<const WorkspaceSnapshot> with_queue(
      std::shared_ptr<const WorkspaceSnapshot> folder, std::vector<QueuedOperationEntry>& queued);
  // Runs `body` on the session under the lock, with the poisoned and not-connected checks.
  template <typename T, typename Body>
  Result<T> with_session(Body&& body);
  // Marks the service poisoned and answers the failure; the caller holds the lock.
  CommandError poison(std::exception_ptr failure);
  // Looks at the session's root and manifest again (see check_workspace_availability);
  // `full` checks the whole manifest whatever its attributes say. The caller holds the lock.
  void refresh_availability(Session& session, bool full);

  // Starts rebuilding the session's search index from its scan; the caller holds the lock.
  void start_search_index(Session& session, std::vector<DocumentRef> records);

  std::shared_ptr<FileSystem> fs_;
  WorkspaceServiceOptions options_;
  std::mutex mutex_;
  bool poisoned_ = false;
  std::unique_ptr<Session> session_;
  // When a call last entered or left the connected workspace (steady clock ticks): the
  // search index is written in the quiet moments between calls.
  std::atomic<std::chrono::steady_clock::rep> last_use_{0};
  // Declared last: its thread, which takes the lock, is joined before the rest goes away.
  SearchIndexBuilder index_builder_;
};

}  // namespace quillory
