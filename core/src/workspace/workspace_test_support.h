/*
 * Supplies test helpers: fixed ids, records and mutations built in one call, a filter over a fault
 * file system's call log, and a file system that injects an action at a chosen call.
 * HookFileSystem forwards every call to the wrapped file system through around(), which counts,
 * per registered hook, the calls of that hook's operation on paths its match accepts. When a
 * hook's count reaches zero, its action runs once, before or after the forwarded call as
 * registered, and is then cleared. Calls made through an open folder handle are counted under the
 * folder path joined with the name, and under the operation of the matching path-based call.
 */
#pragma once

// Helpers for the store's tests: records built in one line, and a file system that lets
// "another program" act at a chosen moment of a write.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/timestamp.h"
#include "base/uuid.h"
#include "model/document.h"
#include "model/mutation.h"
#include "storage/fault_file_system.h"
#include "storage/file_system.h"
#include "storage/forwarding_file_system.h"
#include "storage/path_components.h"

namespace quillory::workspace_test {

// Fixed ids shared by the tests; kDevice is stamped as updated_by on every envelope built below.
inline constexpr std::string_view kId = "0f8fad5b-d9cb-469f-a165-70867728950e";
inline constexpr std::string_view kOtherId = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
inline constexpr std::string_view kDevice = "9b2c1b8e-6a55-4f0b-8c7e-2a2f0e6a1d11";

// Takes the parsed result with .value(), so it is meant for texts known to be canonical, like the
// constants above.
inline Uuid uuid(std::string_view text) { return Uuid::parse_canonical(text).value(); }

inline Timestamp at(std::string_view text) { return Timestamp::parse_rfc3339(text).value(); }

// Every envelope built here has the same author (kDevice), and updated_at defaults to one fixed
// instant, so two calls with equal type, id and revision give equal envelopes.
inline EntityEnvelope envelope(std::string type, std::string_view id, uint64_t revision,
                               std::string_view updated_at = "2024-05-01T08:30:00Z") {
  EntityEnvelope out;
  out.type = std::move(type);
  out.id = uuid(id);
  out.revision = revision;
  out.updated_at = at(updated_at);
  out.updated_by = uuid(kDevice);
  return out;
}

// The number is passed as text, so a test writes out the exact digits the record should carry.
inline json::Value number(std::string text) { return json::Value::number(std::move(text)); }

// A mutation that sets the given fields and leaves the rest and the body as they are.
inline EntityMutation setting(EntityEnvelope env,
                              std::initializer_list<std::pair<std::string, json::Value>> fields,
                              BodyMutation body = BodyMutation::preserve()) {
  EntityMutation out;
  out.envelope = std::move(env);
  // Fields are applied in list order through set_field; every field not listed and the body follow
  // `body`, which by default preserves them.
  for (const auto& [key, value] : fields) out.set_field(key, FieldMutation::set(value));
  out.body = std::move(body);
  return out;
}

// The flushes (of a file or of a folder) among the calls `fs` saw after its first `from`.
inline std::vector<FsCall> flushes_since(const FaultFileSystem& fs, size_t from) {
  std::vector<FsCall> flushes;
  // The log is copied into a local vector, so the loop reads a fixed list; a `from` at or past its
  // size yields no flushes.
  const std::vector<FsCall> log = fs.call_log();
  for (size_t i = from; i < log.size(); ++i) {
    if (log[i].op == FsOp::SyncFile || log[i].op == FsOp::SyncDir) flushes.push_back(log[i]);
  }
  return flushes;
}

// Passes every call on, and runs an action once around the nth call of one operation on
// a matching path: the moment at which another program changes the folder.
class HookFileSystem final : public ForwardingFileSystem {
 public:
  // Before runs the action ahead of the forwarded call, so the call sees the change; After runs it
  // once the call has returned.
  enum class When : uint8_t { Before, After };

  explicit HookFileSystem(FileSystem& inner) : ForwardingFileSystem(inner) {}

  // nth counts from 1: nth = 1 acts on the first matching call, nth = 3 lets two pass and acts on
  // the third. With nth = 0 the first decrement wraps the size_t, so the hook does not act within
  // any practical number of calls.
  void on(When when, FsOp op, PathMatch match, size_t nth, std::function<void()> action) {
    hooks_.push_back(Hook{when, op, std::move(match), nth, std::move(action)});
  }
  // Hooks whose call never came.
  size_t pending() const {
    // A hook's action is nulled once it has run, so 0 here means every registered hook has acted.
    size_t count = 0;
    for (const Hook& hook : hooks_) count += hook.action ? 1 : 0;
    return count;
  }

 private:
  struct Hook {
    When when;
    FsOp op;
    PathMatch match;
    size_t remaining;  // calls to let pass before this one acts
    std::function<void()> action;
  };

  template <typename Call>
  auto around(FsOp op, const std::string& path, Call call) {
    std::vector<Hook*> due;
    for (Hook& hook : hooks_) {
      // The operation first: a hook is only looked into by the calls it may act on.
      if (hook.op != op || !hook.action || !hook.match(path)) continue;
      // Only calls of this operation on matching paths decrement the count. A hook that has
      // already acted has a null action, is skipped above, and its count stays where it stopped.
      if (--hook.remaining == 0) due.push_back(&hook);
    }
    // Before actions run, then the forwarded call, then After actions; the result is held across
    // the After actions, so they cannot change what this call returns.
    run(due, When::Before);
    auto result = call();
    run(due, When::After);
    return result;
  }

  static void run(const std::vector<Hook*>& due, When when) {
    for (Hook* hook : due) {
      if (hook->when != when) continue;
      // The action is moved out and nulled before it runs, so pending() stops counting it and any
      // call the action itself makes through this file system skips the hook instead of firing it
      // again.
      std::function<void()> action = std::move(hook->action);
      hook->action = nullptr;
      action();
    }
  }

 public:
  FsResult<std::string> canonicalize(const std::string& path) override {
    return around(FsOp::Canonicalize, path, [&] { return inner().canonicalize(path); });
  }
  FsResult<FileStat> stat(const std::string& path) override {
    return around(FsOp::Stat, path, [&] { return inner().stat(path); });
  }
  FsResult<FileStat> lstat(const std::string& path) override {
    return around(FsOp::Lstat, path, [&] { return inner().lstat(path); });
  }
  FsStatus make_dir(const std::string& path, uint32_t mode) override {
    return around(FsOp::MakeDir, path, [&] { return inner().make_dir(path, mode); });
  }
  FsResult<std::vector<std::string>> list_dir(const std::string& path) override {
    return around(FsOp::ListDir, path, [&] { return inner().list_dir(path); });
  }
  FsResult<std::string> read_file(const std::string& path, LinkPolicy links) override {
    return around(FsOp::ReadFile, path, [&] { return inner().read_file(path, links); });
  }
  Result<void, WriteFileError> write_new_file(const std::string& path,
                                              std::string_view bytes) override {
    return around(FsOp::WriteNewFile, path, [&] { return inner().write_new_file(path, bytes); });
  }
  FsStatus rename_replace(const std::string& from, const std::string& to) override {
    // Rename hooks are matched on the destination path, not the source.
    return around(FsOp::RenameReplace, to, [&] { return inner().rename_replace(from, to); });
  }
  FsStatus rename_no_replace(const std::string& from, const std::string& to) override {
    return around(FsOp::RenameNoReplace, to, [&] { return inner().rename_no_replace(from, to); });
  }
  FsStatus remove_file(const std::string& path) override {
    return around(FsOp::RemoveFile, path, [&] { return inner().remove_file(path); });
  }
  FsStatus sync_dir(const std::string& path) override {
    return around(FsOp::SyncDir, path, [&] { return inner().sync_dir(path); });
  }
  FsResult<FileStat> stat_beneath(const std::string& root, const std::string& relative) override {
    // The beneath calls are matched under root joined with the relative path, the same string a
    // path-based hook would name.
    return around(FsOp::StatBeneath, join_path(root, relative),
                  [&] { return inner().stat_beneath(root, relative); });
  }
  FsResult<std::vector<DirEntry>> list_beneath(const std::string& root,
                                               const std::string& relative) override {
    return around(FsOp::ListBeneath, join_path(root, relative),
                  [&] { return inner().list_beneath(root, relative); });
  }
  FsResult<std::string> read_beneath(const std::string& root, const std::string& relative,
                                     uint64_t max_bytes) override {
    return around(FsOp::ReadBeneath, join_path(root, relative),
                  [&] { return inner().read_beneath(root, relative, max_bytes); });
  }
  // The calls at an open folder meet the hooks of the path call that does the same, under
  // the folder's path + "/" + the name (see FaultFileSystem).
  FsResult<FolderHandle> open_folder(const std::string& path, LinkPolicy links) override {
    return around(FsOp::OpenFolder, path, [&] { return inner().open_folder(path, links); });
  }
  FsResult<FolderHandle> open_folder_at(const FolderHandle& dir, const std::string& name) override {
    return around(FsOp::OpenFolderAt, join_path(dir.path(), name),
                  [&] { return inner().open_folder_at(dir, name); });
  }
  FsResult<FileStat> stat_at(const FolderHandle& dir, const std::string& name) override {
    // stat_at is counted as Lstat, so one Lstat hook on a path fires for either form of the call.
    return around(FsOp::Lstat, join_path(dir.path(), name),
                  [&] { return inner().stat_at(dir, name); });
  }
  FsResult<FileStat> stat_folder(const FolderHandle& dir) override {
    return around(FsOp::StatFolder, dir.path(), [&] { return inner().stat_folder(dir); });
  }
  FsStatus make_folder_at(const FolderHandle& dir, const std::string& name, uint32_t mode) override {
    return around(FsOp::MakeDir, join_path(dir.path(), name),
                  [&] { return inner().make_folder_at(dir, name, mode); });
  }
  Result<void, WriteFileError> write_new_file_at(const FolderHandle& dir, const std::string& name,
                                                 std::string_view bytes) override {
    return around(FsOp::WriteNewFile, join_path(dir.path(), name),
                  [&] { return inner().write_new_file_at(dir, name, bytes); });
  }
  FsResult<std::string> read_file_at(const FolderHandle& dir, const std::string& name,
                                     uint64_t max_bytes) override {
    // read_file_at is counted as ReadBeneath, not ReadFile, so a ReadFile hook never sees it.
    return around(FsOp::ReadBeneath, join_path(dir.path(), name),
                  [&] { return inner().read_file_at(dir, name, max_bytes); });
  }
  FsStatus rename_at(const FolderHandle& dir, const std::string& from, const std::string& to,
                     RenameMode mode) override {
    // The op is chosen by the mode, so rename_at meets the same hooks as rename_replace or
    // rename_no_replace, again on the destination.
    return around(mode == RenameMode::Replace ? FsOp::RenameReplace : FsOp::RenameNoReplace,
                  join_path(dir.path(), to), [&] { return inner().rename_at(dir, from, to, mode); });
  }
  FsStatus remove_file_at(const FolderHandle& dir, const std::string& name) override {
    return around(FsOp::RemoveFile, join_path(dir.path(), name),
                  [&] { return inner().remove_file_at(dir, name); });
  }
  FsStatus sync_folder(const FolderHandle& dir) override {
    // sync_folder and sync_dir share SyncDir, so one hook covers both forms of a folder flush.
    return around(FsOp::SyncDir, dir.path(), [&] { return inner().sync_folder(dir); });
  }
  FsStatus sync_file_at(const FolderHandle& dir, const std::string& name) override {
    return around(FsOp::SyncFile, join_path(dir.path(), name),
                  [&] { return inner().sync_file_at(dir, name); });
  }

 private:
  // Hooks that have acted stay here with a null action; hooks due on the same call run in
  // registration order.
  std::vector<Hook> hooks_;
};

}  // namespace quillory::workspace_test
