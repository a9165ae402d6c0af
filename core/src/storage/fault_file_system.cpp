/*
 * Wraps another FileSystem and passes each call through after a shared check. The check first
 * sleeps for the summed delays that match the call. It then counts the call, logs it, and looks
 * for the first fault rule that matches the operation and path. Calls made at an open folder are
 * checked under the folder's path joined with the name, so one rule covers both ways of reaching a
 * file. Rules and counters sit behind one mutex, so tests can add rules while other threads make
 * calls.
 */
#include "storage/fault_file_system.h"

#include <thread>
#include <utility>

#include "storage/path_components.h"

namespace quillory {

PathMatch any_path() {
  // Also used wherever a rule or delay is given an empty matcher.
  return [](const std::string&) { return true; };
}

PathMatch path_is(std::string path) {
  return [path = std::move(path)](const std::string& p) { return p == path; };
}

PathMatch path_ends_with(std::string suffix) {
  return [suffix = std::move(suffix)](const std::string& p) {
    // The size test comes first, so a path shorter than the suffix never reaches compare.
    return p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
}

PathMatch path_contains(std::string part) {
  return [part = std::move(part)](const std::string& p) { return p.find(part) != std::string::npos; };
}

PathMatch file_name_starts_with(std::string prefix) {
  return [prefix = std::move(prefix)](const std::string& p) {
    // With no slash, the whole path counts as the file name.
    size_t slash = p.find_last_of('/');
    std::string_view name = slash == std::string::npos ? std::string_view(p)
                                                       : std::string_view(p).substr(slash + 1);
    // substr clamps to the name's length, so a name shorter than the prefix simply fails to match.
    // For example, "a/tmp-1" with "tmp" matches.
    return name.substr(0, prefix.size()) == prefix;
  };
}

void FaultFileSystem::add(FsOp op, int errnum, PathMatch match, WriteStage stage, bool once) {
  std::lock_guard lock(mutex_);
  // Rules are checked in the order they were added, and the first match wins.
  rules_.push_back(Rule{op, errnum, match ? std::move(match) : any_path(), stage, once});
}

void FaultFileSystem::fail_always(FsOp op, int errnum, PathMatch match, WriteStage stage) {
  add(op, errnum, std::move(match), stage, false);
}

void FaultFileSystem::fail_once(FsOp op, int errnum, PathMatch match, WriteStage stage) {
  add(op, errnum, std::move(match), stage, true);
}

void FaultFileSystem::clear_faults() {
  std::lock_guard lock(mutex_);
  // Delays and counts stay. Only the fault rules are dropped.
  rules_.clear();
}

size_t FaultFileSystem::calls(FsOp op) const {
  std::lock_guard lock(mutex_);
  // Each operation has its own slot, indexed by its enum value.
  return calls_[static_cast<size_t>(op)];
}

size_t FaultFileSystem::injected(FsOp op) const {
  std::lock_guard lock(mutex_);
  return injected_[static_cast<size_t>(op)];
}

namespace {

std::string beneath_path(const std::string& root, const std::string& relative) {
  // An empty relative path names the root itself.
  return relative.empty() ? root : join_path(root, relative);
}

std::string at_path(const FolderHandle& dir, const std::string& name) {
  return join_path(dir.path(), name);
}

}  // namespace

// Returns a copy, so the caller can read it while calls go on.
std::vector<FsCall> FaultFileSystem::call_log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void FaultFileSystem::delay_always(FsOp op, std::chrono::milliseconds delay, PathMatch match) {
  std::lock_guard lock(mutex_);
  delays_.push_back(Delay{op, delay, match ? std::move(match) : any_path()});
}

FaultFileSystem::Fault FaultFileSystem::check(FsOp op, const std::string& path,
                                              const std::string* other) {
  // The delays are summed and slept with the mutex released, so a slow call does not hold up other
  // threads' calls or their counting.
  std::chrono::milliseconds wait{0};
  {
    std::lock_guard lock(mutex_);
    for (const Delay& delay : delays_) {
      if (delay.op == op && delay.match(path)) wait += delay.delay;
    }
  }
  if (wait.count() > 0) std::this_thread::sleep_for(wait);
  std::lock_guard lock(mutex_);
  size_t index = static_cast<size_t>(op);
  // Every call is counted and logged, including calls that a rule then fails.
  ++calls_[index];
  // For the renames, the log records the target name.
  log_.push_back(FsCall{op, other != nullptr ? *other : path});
  for (auto it = rules_.begin(); it != rules_.end(); ++it) {
    if (it->op != op) continue;
    // A rename matches when either its source or its target matches.
    if (!it->match(path) && !(other != nullptr && it->match(*other))) continue;
    Fault fault{it->errnum, it->stage};
    // The iterator is invalid after erase, so the function returns right away without touching it.
    if (it->once) rules_.erase(it);
    ++injected_[index];
    return fault;
  }
  // errnum 0 means no fault. The stage is then ignored.
  return Fault{0, WriteStage::Create};
}

FsResult<std::string> FaultFileSystem::canonicalize(const std::string& path) {
  if (Fault f = check(FsOp::Canonicalize, path); f.errnum != 0) return OsError{f.errnum};
  return inner().canonicalize(path);
}

FsResult<FileStat> FaultFileSystem::stat(const std::string& path) {
  if (Fault f = check(FsOp::Stat, path); f.errnum != 0) return OsError{f.errnum};
  return inner().stat(path);
}

FsResult<FileStat> FaultFileSystem::lstat(const std::string& path) {
  if (Fault f = check(FsOp::Lstat, path); f.errnum != 0) return OsError{f.errnum};
  return inner().lstat(path);
}

FsStatus FaultFileSystem::make_dir(const std::string& path, uint32_t mode) {
  if (Fault f = check(FsOp::MakeDir, path); f.errnum != 0) return OsError{f.errnum};
  return inner().make_dir(path, mode);
}

FsResult<std::vector<std::string>> FaultFileSystem::list_dir(const std::string& path) {
  if (Fault f = check(FsOp::ListDir, path); f.errnum != 0) return OsError{f.errnum};
  return inner().list_dir(path);
}

FsResult<std::string> FaultFileSystem::read_file(const std::string& path, LinkPolicy links) {
  if (Fault f = check(FsOp::ReadFile, path); f.errnum != 0) return OsError{f.errnum};
  return inner().read_file(path, links);
}

Result<void, WriteFileError> FaultFileSystem::write_new_file(const std::string& path,
                                                             std::string_view bytes) {
  Fault f = check(FsOp::WriteNewFile, path);
  if (f.errnum == 0) return inner().write_new_file(path, bytes);
  // A Create-stage fault leaves nothing behind. Any later stage first writes the first half of the
  // bytes: 10 bytes leave 5, and "x" leaves an empty file.
  if (f.stage != WriteStage::Create) {
    // Leave what a write cut short leaves: the file, with part of the bytes.
    auto partial = inner().write_new_file(path, bytes.substr(0, bytes.size() / 2));
    // If even the partial write fails, its own error is returned in place of the injected one.
    if (!partial.ok()) return partial;
  }
  return WriteFileError{f.stage, OsError{f.errnum}};
}

FsStatus FaultFileSystem::rename_replace(const std::string& from, const std::string& to) {
  if (Fault f = check(FsOp::RenameReplace, from, &to); f.errnum != 0) return OsError{f.errnum};
  return inner().rename_replace(from, to);
}

FsStatus FaultFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
  if (Fault f = check(FsOp::RenameNoReplace, from, &to); f.errnum != 0) return OsError{f.errnum};
  return inner().rename_no_replace(from, to);
}

FsStatus FaultFileSystem::remove_file(const std::string& path) {
  if (Fault f = check(FsOp::RemoveFile, path); f.errnum != 0) return OsError{f.errnum};
  return inner().remove_file(path);
}

FsStatus FaultFileSystem::sync_dir(const std::string& path) {
  if (Fault f = check(FsOp::SyncDir, path); f.errnum != 0) return OsError{f.errnum};
  return inner().sync_dir(path);
}

FsResult<FileStat> FaultFileSystem::stat_beneath(const std::string& root,
                                                 const std::string& relative) {
  if (Fault f = check(FsOp::StatBeneath, beneath_path(root, relative)); f.errnum != 0) {
    return OsError{f.errnum};
  }
  return inner().stat_beneath(root, relative);
}

FsResult<std::vector<DirEntry>> FaultFileSystem::list_beneath(const std::string& root,
                                                              const std::string& relative) {
  if (Fault f = check(FsOp::ListBeneath, beneath_path(root, relative)); f.errnum != 0) {
    return OsError{f.errnum};
  }
  return inner().list_beneath(root, relative);
}

FsResult<std::string> FaultFileSystem::read_beneath(const std::string& root,
                                                    const std::string& relative,
                                                    uint64_t max_bytes) {
  if (Fault f = check(FsOp::ReadBeneath, beneath_path(root, relative)); f.errnum != 0) {
    return OsError{f.errnum};
  }
  return inner().read_beneath(root, relative, max_bytes);
}

FsResult<FolderHandle> FaultFileSystem::open_folder(const std::string& path, LinkPolicy links) {
  if (Fault f = check(FsOp::OpenFolder, path); f.errnum != 0) return OsError{f.errnum};
  return inner().open_folder(path, links);
}

FsResult<FolderHandle> FaultFileSystem::open_folder_at(const FolderHandle& dir,
                                                       const std::string& name) {
  if (Fault f = check(FsOp::OpenFolderAt, at_path(dir, name)); f.errnum != 0) {
    return OsError{f.errnum};
  }
  return inner().open_folder_at(dir, name);
}

FsResult<FileStat> FaultFileSystem::stat_at(const FolderHandle& dir, const std::string& name) {
  // Counted and matched as Lstat, not as a separate operation.
  if (Fault f = check(FsOp::Lstat, at_path(dir, name)); f.errnum != 0) return OsError{f.errnum};
  return inner().stat_at(dir, name);
}

FsResult<FileStat> FaultFileSystem::stat_folder(const FolderHandle& dir) {
  if (Fault f = check(FsOp::StatFolder, dir.path()); f.errnum != 0) return OsError{f.errnum};
  return inner().stat_folder(dir);
}

FsStatus FaultFileSystem::make_folder_at(const FolderHandle& dir, const std::string& name,
                                         uint32_t mode) {
  // Shares MakeDir with make_dir, so one rule fails folder creation whichever call the caller
  // uses.
  if (Fault f = check(FsOp::MakeDir, at_path(dir, name)); f.errnum != 0) return OsError{f.errnum};
  return inner().make_folder_at(dir, name, mode);
}

Result<void, WriteFileError> FaultFileSystem::write_new_file_at(const FolderHandle& dir,
                                                                const std::string& name,
                                                                std::string_view bytes) {
  Fault f = check(FsOp::WriteNewFile, at_path(dir, name));
  if (f.errnum == 0) return inner().write_new_file_at(dir, name, bytes);
  if (f.stage != WriteStage::Create) {
    // Same partial-write rule as write_new_file, applied at the open folder.
    auto partial = inner().write_new_file_at(dir, name, bytes.substr(0, bytes.size() / 2));
    if (!partial.ok()) return partial;
  }
  return WriteFileError{f.stage, OsError{f.errnum}};
}

FsResult<std::string> FaultFileSystem::read_file_at(const FolderHandle& dir,
                                                    const std::string& name, uint64_t max_bytes) {
  // Counted as ReadBeneath, the same as read_beneath.
  if (Fault f = check(FsOp::ReadBeneath, at_path(dir, name)); f.errnum != 0) {
    return OsError{f.errnum};
  }
  return inner().read_file_at(dir, name, max_bytes);
}

FsStatus FaultFileSystem::rename_at(const FolderHandle& dir, const std::string& from,
                                    const std::string& to, RenameMode mode) {
  const std::string from_path = at_path(dir, from);
  const std::string to_path = at_path(dir, to);
  // The rename mode decides which operation's rules and counts apply.
  FsOp op = mode == RenameMode::Replace ? FsOp::RenameReplace : FsOp::RenameNoReplace;
  if (Fault f = check(op, from_path, &to_path); f.errnum != 0) return OsError{f.errnum};
  return inner().rename_at(dir, from, to, mode);
}

FsStatus FaultFileSystem::remove_file_at(const FolderHandle& dir, const std::string& name) {
  if (Fault f = check(FsOp::RemoveFile, at_path(dir, name)); f.errnum != 0) {
    return OsError{f.errnum};
  }
  return inner().remove_file_at(dir, name);
}

FsStatus FaultFileSystem::sync_folder(const FolderHandle& dir) {
  // Matched against the folder handle's own path, so path_is of that folder fails its flushes.
  if (Fault f = check(FsOp::SyncDir, dir.path()); f.errnum != 0) return OsError{f.errnum};
  return inner().sync_folder(dir);
}

FsStatus FaultFileSystem::sync_file_at(const FolderHandle& dir, const std::string& name) {
  if (Fault f = check(FsOp::SyncFile, at_path(dir, name)); f.errnum != 0) return OsError{f.errnum};
  return inner().sync_file_at(dir, name);
}

}  // namespace quillory
