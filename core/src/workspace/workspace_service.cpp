#include "workspace/workspace_service.h"

#include <algorithm>
#include <cerrno>
#include <variant>
#include <exception>
#include <utility>

#include "cache/search_row.h"
#include "cache/workspace_cache.h"
#include "model/manifest.h"
#include "storage/file_limits.h"
#include "storage/path_components.h"
#include "storage/utf8_text.h"
#include "workspace/entity_files.h"
#include "workspace/attachment_names.h"
#include "workspace/folder_listings.h"
#include "workspace/manifest_check.h"
#include "workspace/pending_replay.h"
#include "workspace/queue_overlay.h"
#include "workspace/scan.h"
#include "workspace/scan_cache.h"
#include "workspace/update_base.h"

namespace quillory {

struct WorkspaceService::Session {
  std::optional<ChangeReceiver> change_receiver;
  std::string root;  // canonical
  WorkspaceManifest manifest;
  std::optional<WorkspaceWatcher> watcher;
  WorkspaceCache cache;
  // Records decoded by earlier scans of this connection.
  ScanCache scan_cache;
  // With a watcher: the paths it saw change, and the folder listings they keep current.
  std::shared_ptr<ChangeJournal> journal;
  FolderListings listings;
  // What the last scan or patch learnt, for laying the next change onto `folder`.
  ScanTrace trace;
  // The folder as last scanned, without the queue: the connect's scan when the watcher
  // followed events by then, none until the first read otherwise. Handed out as const and
  // never changed while anyone else holds it.
  std::shared_ptr<WorkspaceSnapshot> folder;
  // Why the workspace cannot be used now; none when it can.
  std::optional<CommandError> unavailable;
  // The root itself cannot be reached (rather than its manifest): writes wait in the queue.
  bool root_unreachable = false;
  // The manifest file's attributes when it last passed the whole check.
  std::optional<FileStat> manifest_identity;
  uint64_t availability_changes = 0;
  // The rebuild of the search index from the connect's scan.
  std::shared_ptr<SearchIndexBuild> index;
  // The root, open since the connect: every write goes below this very folder, and the
  // root's path must still name it for anything to be written.
  FolderHandle root_folder{};
};

namespace {

std::string failure_text(std::exception_ptr failure) {
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

// Marks when a call entered and when it left the service.
class UseStamp {
 public:
  explicit UseStamp(std::atomic<std::chrono::steady_clock::rep>& last_use) : last_use_(last_use) {
    mark();
  }
  ~UseStamp() { mark(); }
  UseStamp(const UseStamp&) = delete;
  UseStamp& operator=(const UseStamp&) = delete;

 private:
  void mark() { last_use_.store(std::chrono::steady_clock::now().time_since_epoch().count()); }
  std::atomic<std::chrono::steady_clock::rep>& last_use_;
};

// Something thrown before the lock was taken: nothing shared was touched.
CommandError connect_failure(std::exception_ptr failure) {
  return CommandError::internal("无法连接仓库：" + failure_text(std::move(failure)));
}

// The queue row of a write, under a fresh operation id. A failure to serialise is the
// write's own failure: it leaves the service as it was.
Result<PendingOperationRow> queue_row(const QueuedWorkspaceOperation& operation) {
  try {
    return encode_queued_operation(Uuid::random_v4().to_string(), operation);
  } catch (...) {
    return CommandError::internal("待提交操作序列化失败：" + failure_text(std::current_exception()));
  }
}

// What a connect prepares before it takes the lock.
struct PreparedConnect {
  std::string canonical_root;
  FolderHandle root_folder;
  WorkspaceCache cache;
  WorkspaceManifest manifest;
};

Result<WorkspaceManifest> reread_manifest(FileSystem& fs, const std::string& root) {
  FsResult<std::string> text =
      fs.read_beneath(root, std::string(kManifestFileName), kMaxRecordFileBytes);
  if (!text.ok()) return CommandError::unavailable("无法读取清单：" + text.error().text());
  if (!is_valid_utf8(*text)) {
    return CommandError::unavailable("无法读取清单：" + OsError{EILSEQ}.text());
  }
  auto manifest = manifest_from_json_text(*text);
  if (!manifest.ok()) return CommandError::corrupt("清单解析失败：" + manifest.error());
  return std::move(manifest).value();
}

Result<PreparedConnect> prepare_connect(FileSystem& fs, const std::string& root_path,
                                        const std::optional<std::filesystem::path>& cache_path) {
  Result<std::string> canonical = open_workspace_manifest(fs, root_path);
  if (!canonical.ok()) return std::move(canonical).error();
  // Opened once, here: a root later replaced by a link or another folder is told apart
  // from this one by its device and inode.
  FsResult<FolderHandle> root_folder = fs.open_folder(*canonical, LinkPolicy::NoFollow);
  if (!root_folder.ok()) {
    return CommandError::unavailable(std::string(kWorkspaceUnreachablePrefix) +
                                     root_folder.error().text());
  }
  Result<WorkspaceCache> cache = cache_path ? open_cache_file(*cache_path) : open_cache_in_memory();
  if (!cache.ok()) return std::move(cache).error();
  Result<WorkspaceManifest> manifest = reread_manifest(fs, *canonical);
  if (!manifest.ok()) return std::move(manifest).error();
  return PreparedConnect{std::move(canonical).value(), std::move(root_folder).value(),
                         std::move(cache).value(),
                         std::move(manifest).value()};
}

}  // namespace

WorkspaceService::WorkspaceService(std::shared_ptr<FileSystem> fs, WorkspaceServiceOptions options)
    : fs_(fs ? std::move(fs)
             : std::shared_ptr<FileSystem>(&default_file_system(), [](FileSystem*) {})),
      options_(options) {}

WorkspaceService::~WorkspaceService() = default;

CommandError WorkspaceService::poison(std::exception_ptr failure) {
  poisoned_ = true;
  return service_failure_error(failure_text(std::move(failure)));
}

template <typename T, typename Body>
Result<T> WorkspaceService::with_session(Body&& body) {
  UseStamp stamp(last_use_);
  std::lock_guard lock(mutex_);
  if (poisoned_) return lock_poisoned_error();
  if (!session_) return not_connected_error();
  try {
    return body(*session_);
  } catch (...) {
    return poison(std::current_exception());
  }
}

Result<ConnectedWorkspace> WorkspaceService::connect_workspace(
    const std::string& root_path, const std::optional<std::filesystem::path>& cache_path) {
  std::optional<Result<PreparedConnect>> prepared;
  try {
    prepared.emplace(prepare_connect(*fs_, root_path, cache_path));
  } catch (...) {
    return connect_failure(std::current_exception());
  }
  if (!prepared->ok()) return std::move(*prepared).error();
  PreparedConnect& ready = prepared->value();

  std::lock_guard lock(mutex_);
  if (poisoned_) return lock_poisoned_error();
  try {
    auto session = std::make_unique<Session>(Session{std::nullopt, std::move(ready.canonical_root),
                                                     std::move(ready.manifest), std::nullopt,
                                                     std::move(ready.cache), ScanCache{},
                                                     nullptr, FolderListings{}, ScanTrace{},
                                                     nullptr,
                                                     std::nullopt, false, std::nullopt, 0,
                                                     nullptr});
    session->root_folder = std::move(ready.root_folder);
    FsResult<FileStat> manifest_file =
        fs_->stat_beneath(session->root, std::string(kManifestFileName));
    if (manifest_file.ok()) session->manifest_identity = *manifest_file;
    if (options_.watch) {
      // A folder that cannot be watched is still usable; the shell just hears of no change.
      WatcherOptions watching;
      watching.interval = options_.watch_interval;
      watching.journal = std::make_shared<ChangeJournal>();
      Result<StartedWatcher> started = start_workspace_watcher(root_path, watching, fs_);
      if (started.ok()) {
        session->watcher.emplace(std::move(started->watcher));
        session->change_receiver.emplace(std::move(started->receiver));
        session->journal = std::move(watching.journal);
      }
    }
    // With the watches in place before the scan begins, every change the scan may miss
    // reaches the journal, so the scan serves the first read too. Without them (events
    // cannot serve, or the watcher was too slow) the first read looks at everything again.
    const bool followed =
        session->journal && session->journal->await_complete(options_.journal_patience);
    if (followed) (void)session->journal->drain();
    Result<WorkspaceSnapshot> scanned =
        scan_workspace(*fs_, session->root, &session->scan_cache,
                       followed ? &session->listings : nullptr,
                       followed ? &session->trace : nullptr);
    if (!scanned.ok()) return std::move(scanned).error();
    std::vector<DocumentRef> indexed = scanned->documents;
    if (followed) session->folder = std::make_shared<WorkspaceSnapshot>(std::move(scanned).value());

    const WorkspaceManifest& manifest = session->manifest;
    ConnectedWorkspace connected{root_path,           manifest.format,     manifest.format_version,
                                 manifest.workspace_id, manifest.created_at, manifest.created_by,
                                 std::nullopt,          {}};
    session_ = std::move(session);

    // Writes queued while this workspace was unreachable go out now; those that still
    // cannot stay queued for the next tick, and a replay that stops on an error does not
    // undo the connect.
    Result<RetryReport> replay =
        flush_pending_operations(*fs_, session_->cache, session_->manifest.workspace_id,
                                 write_root(*session_), attachment_check(*session_));
    if (replay.ok() && (!replay->committed.empty() || replay->holds_changed)) {
      connected.replayed = std::move(replay).value();
    }
    // Said whatever the replay did: a row that cannot be read is never replayed, and the
    // page must hear that a queued write waits for a program that can read it.
    auto queued = list_queued_operations(session_->cache, session_->manifest.workspace_id);
    if (queued.ok()) {
      for (const QueuedOperationEntry& entry : *queued) {
        if (!entry.operation.ok()) connected.unreadable.push_back(entry.row.operation_id);
      }
    }
    // Queued writes are not indexed: the index holds what the folder held at the scan.
    start_search_index(*session_, std::move(indexed));
    return connected;
  } catch (...) {
    return poison(std::current_exception());
  }
}

void WorkspaceService::start_search_index(Session& session, std::vector<DocumentRef> records) {
  auto build = std::make_shared<SearchIndexBuild>();
  session.index = build;
  // A slice is written only while its build is the connected workspace's: after another
  // connect, the cache it was for is closed.
  auto write = [this, build](std::span<const SearchIndexRow> rows, bool first) -> Result<bool> {
    if (options_.before_index_slice) options_.before_index_slice();
    std::lock_guard lock(mutex_);
    if (poisoned_ || !session_ || session_->index != build) return false;
    try {
      if (Status written = write_search_rows(session_->cache, rows, first); !written.ok()) {
        return std::move(written).error();
      }
      return true;
    } catch (...) {
      return poison(std::current_exception());
    }
  };
  // The first screen's reads come right after a connect: the index waits for them.
  last_use_.store(std::chrono::steady_clock::now().time_since_epoch().count());
  auto until_quiet = [this] {
    const std::chrono::steady_clock::time_point used{
        std::chrono::steady_clock::duration(last_use_.load())};
    return used + kSearchIndexQuietTime - std::chrono::steady_clock::now();
  };
  if (index_builder_.start(std::move(records), std::move(write), build, until_quiet)) return;
  // No thread to be had: the index is written here, at once.
  std::vector<SearchIndexRow> rows;
  rows.reserve(records.size());
  for (const DocumentRef& record : records) rows.push_back(search_index_row(*record));
  build->end(write_search_rows(session.cache, rows, true));
}

Status WorkspaceService::await_search_index() {
  std::shared_ptr<SearchIndexBuild> given_up;
  while (true) {
    std::shared_ptr<SearchIndexBuild> build;
    {
      std::lock_guard lock(mutex_);
      if (poisoned_) return lock_poisoned_error();
      if (!session_) return not_connected_error();
      build = session_->index;
    }
    // Only a connect that failed past the scan leaves a session without one, and that
    // session is never stored.
    if (!build || build == given_up) return not_connected_error();
    std::optional<Status> outcome = build->wait();
    if (outcome) return std::move(*outcome);
    // Replaced by another connect while waiting: that workspace's index is the one now.
    given_up = std::move(build);
  }
}

std::optional<ChangeReceiver> WorkspaceService::take_change_receiver() {
  std::lock_guard lock(mutex_);
  if (poisoned_ || !session_) return std::nullopt;
  std::optional<ChangeReceiver> receiver = std::move(session_->change_receiver);
  session_->change_receiver.reset();
  return receiver;
}

bool WorkspaceService::is_workspace_connected() {
  std::lock_guard lock(mutex_);
  return !poisoned_ && session_ != nullptr;
}

void WorkspaceService::refresh_availability(Session& session, bool full) {
  std::optional<CommandError> reason;
  bool root_unreachable = false;
  std::optional<FileStat> identity;
  // Not followed: a link put where the root was is no way back to it.
  FsResult<FileStat> root = fs_->lstat(session.root);
  if (!root.ok()) {
    reason = CommandError::unavailable(std::string(kWorkspaceUnreachablePrefix) +
                                       root.error().text());
    root_unreachable = true;
  } else if (!session.root_folder.is_same_folder(*root)) {
    // Whatever stands there now, even a folder whose manifest names this workspace, is
    // not the folder that was connected.
    reason = workspace_replaced_error();
  } else {
    FsResult<FileStat> manifest = fs_->stat_beneath(session.root, std::string(kManifestFileName));
    if (!manifest.ok()) {
      reason = CommandError::unavailable(std::string(kManifestUnresolvablePrefix) +
                                         manifest.error().text());
    } else if (!full && !session.unavailable && session.manifest_identity == *manifest) {
      return;  // the file that passed the check last time, untouched since
    } else {
      Result<CheckedManifest> checked = check_workspace_manifest(*fs_, session.root);
      if (!checked.ok()) {
        reason = std::move(checked).error();
      } else if (checked->manifest.workspace_id != session.manifest.workspace_id) {
        reason = other_workspace_error();
      } else {
        identity = *manifest;
      }
    }
  }
  if (reason.has_value() != session.unavailable.has_value()) ++session.availability_changes;
  session.unavailable = std::move(reason);
  session.root_unreachable = root_unreachable;
  if (identity) session.manifest_identity = identity;
}

Result<WorkspaceAvailability> WorkspaceService::check_workspace_availability() {
  return with_session<WorkspaceAvailability>([&](Session& session) -> Result<WorkspaceAvailability> {
    refresh_availability(session, false);
    WorkspaceAvailability out;
    out.root = session.root;
    out.unavailable = session.unavailable;
    if (session.watcher) {
      out.watcher_failure = session.watcher->failure();
      out.watch_mode = session.watcher->mode();
    }
    out.changes = session.availability_changes;
    return out;
  });
}

Result<std::shared_ptr<const WorkspaceSnapshot>> WorkspaceService::folder_snapshot(
    Session& session) {
  // Without a watcher nobody tells of changes: every read looks at every file, as the
  // first read after a connect does.
  bool everything = !session.journal;
  if (session.journal) {
    // A journal that asks for a look at everything anyway (the first reads after a connect,
    // while the watcher takes its first look) is not waited for: the whole look sees every
    // change finished before it. Otherwise every change finished before this read is in the
    // journal once the watcher caught up; a watcher that does not answer in time leaves the
    // whole look to this read.
    ChangeJournal::Drained changes = session.journal->drain();
    if (!changes.everything) {
      const bool caught_up = session.journal->catch_up(options_.journal_patience);
      ChangeJournal::Drained later = session.journal->drain();
      changes.everything = !caught_up || later.everything;
      changes.paths.merge(later.paths);
    }
    everything = changes.everything;
    if (!everything && session.folder) {
      if (changes.paths.empty()) {
        return std::shared_ptr<const WorkspaceSnapshot>(session.folder);
      }
      // A change of a few files costs those files: the kept snapshot is patched, and
      // when no read holds it any more its records move to the new one rather than
      // being shared again. Its last holder was a read that has finished: nothing can
      // take it now but this session, under the lock.
      const bool alone = session.folder.use_count() == 1;
      std::optional<Result<WorkspaceSnapshot>> patched =
          patch_workspace(*fs_, session.root, session.scan_cache, session.listings,
                          session.trace, *session.folder, alone, changes.paths);
      if (alone) session.folder.reset();
      if (patched && patched->ok()) {
        session.folder = std::make_shared<WorkspaceSnapshot>(std::move(*patched).value());
        return std::shared_ptr<const WorkspaceSnapshot>(session.folder);
      }
      if (patched) {
        session.listings.clear();
        session.folder.reset();
        return std::move(*patched).error();
      }
    } else if (!everything) {
      for (const std::string& path : changes.paths) session.listings.changed(*fs_, session.root, path);
    }
  }
  if (everything) session.listings.clear();
  Result<WorkspaceSnapshot> scanned =
      scan_workspace(*fs_, session.root, &session.scan_cache,
                     session.journal ? &session.listings : nullptr,
                     session.journal ? &session.trace : nullptr);
  if (!scanned.ok()) {
    session.listings.clear();
    session.folder.reset();
    return std::move(scanned).error();
  }
  session.folder = std::make_shared<WorkspaceSnapshot>(std::move(scanned).value());
  return std::shared_ptr<const WorkspaceSnapshot>(session.folder);
}

Result<std::shared_ptr<const WorkspaceSnapshot>> WorkspaceService::load_shared_snapshot() {
  return with_session<std::shared_ptr<const WorkspaceSnapshot>>(
      [&](Session& session) -> Result<std::shared_ptr<const WorkspaceSnapshot>> {
        refresh_availability(session, false);
        if (session.unavailable) return *session.unavailable;
        auto queued = list_queued_operations(session.cache, session.manifest.workspace_id);
        if (!queued.ok()) return std::move(queued).error();
        return shown_snapshot(session, *queued);
      });
}

Result<std::shared_ptr<const WorkspaceSnapshot>> WorkspaceService::shown_snapshot(
    Session& session, std::vector<QueuedOperationEntry>& queued) {
  Result<std::shared_ptr<const WorkspaceSnapshot>> folder = folder_snapshot(session);
  if (!folder.ok()) return folder;
  return with_queue(std::move(folder).value(), queued);
}

std::shared_ptr<const WorkspaceSnapshot> WorkspaceService::with_queue(
    std::shared_ptr<const WorkspaceSnapshot> folder, std::vector<QueuedOperationEntry>& queued) {
  if (queued.empty()) return folder;
  // Queued writes are laid over a copy: the folder's own snapshot stays as scanned.
  WorkspaceSnapshot shown = *folder;
  lay_queued_operations(shown, queued);
  return std::make_shared<const WorkspaceSnapshot>(std::move(shown));
}

Result<WorkspaceSnapshot> WorkspaceService::load_workspace_snapshot() {
  Result<std::shared_ptr<const WorkspaceSnapshot>> shared = load_shared_snapshot();
  if (!shared.ok()) return std::move(shared).error();
  return WorkspaceSnapshot(**shared);
}

Result<std::vector<ScanIssue>> WorkspaceService::load_scan_issues() {
  Result<std::shared_ptr<const WorkspaceSnapshot>> snapshot = load_shared_snapshot();
  if (!snapshot.ok()) return std::move(snapshot).error();
  return (*snapshot)->issues;
}

Result<std::optional<WorkspaceService::EntryCounts>> WorkspaceService::count_kept_entries(
    std::span<const std::string_view> folders,
    const std::function<bool(std::string_view name)>& counts) {
  return with_session<std::optional<EntryCounts>>(
      [&](Session& session) -> Result<std::optional<EntryCounts>> {
        refresh_availability(session, false);
        if (session.unavailable) return *session.unavailable;
        // Without events every read lists every folder anyway: the caller's own listing of
        // the few counted folders is cheaper than a whole look.
        if (!session.journal || !session.journal->complete()) return std::optional<EntryCounts>();
        // Brings the listings up to date, as a read would.
        Result<std::shared_ptr<const WorkspaceSnapshot>> folder = folder_snapshot(session);
        if (!folder.ok()) return std::move(folder).error();
        auto count = [&](const std::vector<DirEntry>& entries) {
          return static_cast<size_t>(std::count_if(
              entries.begin(), entries.end(), [&](const DirEntry& e) { return counts(e.name); }));
        };
        EntryCounts out;
        out.reserve(folders.size());
        for (std::string_view name : folders) {
          std::optional<size_t> found;
          if (const ScanFolder* kept = session.listings.kept(join_path(session.root, name))) {
            if (kept->state == ScanFolder::State::Listing) found = count(kept->entries);
          } else {
            // A folder the scan did not read (its kind's tombstones are uncertain).
            FsResult<std::vector<DirEntry>> entries =
                fs_->list_beneath(session.root, std::string(name));
            if (entries.ok()) found = count(*entries);
          }
          out.push_back(found);
        }
        return std::optional<EntryCounts>(std::move(out));
      });
}

Result<WorkspaceWriteResult> WorkspaceService::apply_workspace_mutation(
    QueuedWorkspaceOperation operation) {
  // A record too large to read back is refused before it is written or queued.
  if (const auto* write = std::get_if<WriteEntityOperation>(&operation)) {
    if (Status fits = check_record_size(write->kind, write->mutation); !fits.ok()) {
      return std::move(fits).error();
    }
  }
  Result<PendingOperationRow> row = queue_row(operation);
  if (!row.ok()) return std::move(row).error();
  return with_session<WorkspaceWriteResult>([&](Session& session) -> Result<WorkspaceWriteResult> {
    // A folder that is gone still takes the write into the queue, to be replayed once the
    // same workspace is back; a manifest that no longer validates, or names another
    // workspace, takes nothing: a queued write would be replayed into the wrong place.
    refresh_availability(session, true);
    if (session.unavailable && !session.root_unreachable) return *session.unavailable;
    Result<WorkspaceWriteResult> written =
        apply_or_queue(*fs_, session.cache, session.manifest.workspace_id, row.value(),
                       write_root(session), operation, attachment_check(session));
    nudge_when_queued(session, written);
    return written;
  });
}

Result<WorkspaceWriteResult> WorkspaceService::update_record(EntityType kind, const Uuid& id,
                                                             const RecordChange& change) {
  return with_session<WorkspaceWriteResult>(
      [&](Session& session) -> Result<WorkspaceWriteResult> {
        // As for any write: a folder that is gone leaves a queued write to build on, a
        // manifest that no longer validates or names another workspace takes nothing.
        refresh_availability(session, true);
        if (session.unavailable && !session.root_unreachable) return *session.unavailable;
        const Uuid& workspace = session.manifest.workspace_id;
        Result<UpdateBase> base = read_update_base(*fs_, session.cache, workspace, session.root,
                                                   kind, id);
        if (!base.ok()) {
          // With the folder out of reach, that is why the record could not be read.
          if (session.unavailable) return *session.unavailable;
          return std::move(base).error();
        }
        Result<EntityMutation> changes = change(base->current);
        if (!changes.ok()) return std::move(changes).error();
        EntityMutation& mutation = changes.value();
        if (base->queued) carry_over(*base->queued, mutation);
        mutation.envelope.type = std::string(entity_type_name(kind));
        mutation.envelope.id = id;
        mutation.envelope.revision = base->revision;
        if (Status fits = check_record_size(kind, mutation); !fits.ok()) {
          return std::move(fits).error();
        }
        const QueuedWorkspaceOperation operation =
            WriteEntityOperation{kind, std::move(mutation), std::move(base->precondition)};
        Result<PendingOperationRow> row = queue_row(operation);
        if (!row.ok()) return std::move(row).error();
        Result<WorkspaceWriteResult> written =
            apply_or_queue(*fs_, session.cache, workspace, row.value(), write_root(session),
                           operation, attachment_check(session));
        nudge_when_queued(session, written);
        return written;
      });
}

Result<FolderHandle> WorkspaceService::write_root(const Session& session) {
  // A root whose path is gone may still be open here, wherever it went: writes wait in the
  // queue until the path names it again, rather than follow it.
  if (session.root_unreachable && session.unavailable) return *session.unavailable;
  return session.root_folder;
}

AttachmentCheck WorkspaceService::attachment_check(Session& session) {
  return [this, &session](const Uuid& name, const std::optional<Uuid>& except) -> Result<bool> {
    auto queued = list_queued_operations(session.cache, session.manifest.workspace_id);
    if (!queued.ok()) return attachment_use_unknown(queued.error().message);
    Result<std::shared_ptr<const WorkspaceSnapshot>> folder = folder_snapshot(session);
    if (!folder.ok()) return attachment_use_unknown(folder.error().message);
    // A queued tombstone hides its archive from reads whether or not its replay will ever
    // apply (it stops on a conflict when another program changed the record): an archive
    // the folder holds names the file as surely as one a read sees.
    Result<bool> in_folder = archive_names_attachment(**folder, name, except);
    if (!in_folder.ok() || *in_folder) return in_folder;
    // An unreadable queued archive row is an issue of the archive's path in what reads see.
    return archive_names_attachment(*with_queue(std::move(folder).value(), *queued), name,
                                    except);
  };
}

void WorkspaceService::nudge_when_queued(Session& session,
                                         const Result<WorkspaceWriteResult>& written) {
  // The change listener sleeps while nothing waits; a write left in the queue must be
  // replayed on its beat from now on.
  if (written.ok() && written->is_queued() && session.watcher) session.watcher->nudge();
}

Result<std::vector<PendingOperationRow>> WorkspaceService::list_pending_operations() {
  return with_session<std::vector<PendingOperationRow>>([&](Session& session) {
    return select_pending_operations(session.cache, session.manifest.workspace_id);
  });
}

Result<RetryReport> WorkspaceService::retry_queued_writes() {
  return with_session<RetryReport>([&](Session& session) -> Result<RetryReport> {
    refresh_availability(session, true);
    if (session.unavailable && !session.root_unreachable) return *session.unavailable;
    return flush_pending_operations(*fs_, session.cache, session.manifest.workspace_id,
                                    write_root(session), attachment_check(session));
  });
}

Result<std::optional<RetryReport>> WorkspaceService::retry_if_pending(bool folder_changed) {
  {
    std::lock_guard lock(mutex_);
    if (!poisoned_ && !session_) return std::optional<RetryReport>();
  }
  return with_session<std::optional<RetryReport>>(
      [&](Session& session) -> Result<std::optional<RetryReport>> {
        const Uuid& workspace = session.manifest.workspace_id;
        // Cheap when there is nothing to try: one lookup, no decoding, no file touched.
        Result<bool> anything = folder_changed ? has_pending_operations(session.cache, workspace)
                                               : has_waiting_operations(session.cache, workspace);
        if (!anything.ok()) return std::move(anything).error();
        if (!*anything) return std::optional<RetryReport>();
        refresh_availability(session, true);
        if (session.unavailable) {
          if (session.root_unreachable) return std::optional<RetryReport>();
          return *session.unavailable;
        }
        Result<RetryReport> report = flush_pending_operations(
            *fs_, session.cache, workspace, write_root(session), attachment_check(session),
            folder_changed ? ReplayScope::Everything : ReplayScope::Waiting);
        if (!report.ok()) return std::move(report).error();
        if (report->committed.empty() && !report->holds_changed) return std::optional<RetryReport>();
        return std::optional<RetryReport>(std::move(report).value());
      });
}

Result<bool> WorkspaceService::has_waiting_writes() {
  {
    std::lock_guard lock(mutex_);
    if (!poisoned_ && !session_) return false;
  }
  return with_session<bool>([&](Session& session) {
    return has_waiting_operations(session.cache, session.manifest.workspace_id);
  });
}

Status WorkspaceService::discard_pending_operation(std::string_view operation_id) {
  Result<Unit> done = with_session<Unit>([&](Session& session) -> Result<Unit> {
    if (Status discarded =
            discard_held_operation(session.cache, session.manifest.workspace_id, operation_id);
        !discarded.ok()) {
      return std::move(discarded).error();
    }
    // The record's later writes, which waited behind the row, go out on the next beat.
    if (session.watcher) session.watcher->nudge();
    return Unit{};
  });
  if (!done.ok()) return std::move(done).error();
  return {};
}

Status WorkspaceService::run_with_root(
    const std::function<void(FileSystem&, const FolderHandle&)>& work) {
  Result<Unit> done = with_session<Unit>([&](Session& session) -> Result<Unit> {
    refresh_availability(session, false);
    if (session.unavailable) return *session.unavailable;
    work(*fs_, session.root_folder);
    return Unit{};
  });
  if (!done.ok()) return std::move(done).error();
  return {};
}

}  // namespace quillory
