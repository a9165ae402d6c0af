#pragma once

// A FileSystem for tests: passes every call to another one, counts the calls, and fails
// the calls chosen by operation and path with a chosen errno, once or every time.
// Tests run as root in CI, where permission bits stop nothing; this is how they make a
// folder unreachable, a disk full or a rename refused.

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "storage/file_system.h"
#include "storage/forwarding_file_system.h"

namespace quillory {

enum class FsOp : uint8_t {
  Canonicalize,
  Stat,
  Lstat,
  MakeDir,
  ListDir,
  ReadFile,
  WriteNewFile,
  RenameReplace,
  RenameNoReplace,
  RemoveFile,
  SyncDir,
  StatBeneath,
  ListBeneath,
  ReadBeneath,
  OpenFolder,
  OpenFolderAt,
  StatFolder,
  SyncFile,
};
inline constexpr size_t kFsOpCount = 18;

// One call as the fault file system saw it; the beneath calls name root + "/" + relative.
// The calls at an open folder count as the path call that does the same (write_new_file_at
// as WriteNewFile, rename_at as RenameReplace or RenameNoReplace, stat_at as Lstat,
// read_file_at as ReadBeneath, sync_folder as SyncDir, ...; sync_file_at is SyncFile), under the folder's path + "/" +
// the name, so a rule meets a write whichever way it reaches the folder.
struct FsCall {
  FsOp op;
  std::string path;
  bool operator==(const FsCall&) const = default;
};

// Chooses paths. For the renames it sees both names and matches when either matches.
using PathMatch = std::function<bool(const std::string& path)>;

PathMatch any_path();
PathMatch path_is(std::string path);
PathMatch path_ends_with(std::string suffix);
PathMatch path_contains(std::string part);
// The last component of the path begins with the prefix.
PathMatch file_name_starts_with(std::string prefix);

class FaultFileSystem final : public ForwardingFileSystem {
 public:
  explicit FaultFileSystem(FileSystem& inner) : ForwardingFileSystem(inner) {}

  // Makes the matching calls of op fail with errnum: every one, or only the next one.
  // For WriteNewFile, `stage` says where: at Create nothing is created; at a later stage
  // the file is created holding the first half of the bytes, as a write cut short leaves it.
  void fail_always(FsOp op, int errnum, PathMatch match = any_path(),
                   WriteStage stage = WriteStage::Create);
  void fail_once(FsOp op, int errnum, PathMatch match = any_path(),
                 WriteStage stage = WriteStage::Create);
  // Drops every rule; the counts stay.
  void clear_faults();

  // Calls of op made so far, failed ones included.
  size_t calls(FsOp op) const;
  // Calls of op failed by a rule so far.
  size_t injected(FsOp op) const;
  // Every call made so far, in order (the renames under their target name).
  std::vector<FsCall> call_log() const;
  // Makes the matching calls of op wait this long before they go on: a slow disk.
  void delay_always(FsOp op, std::chrono::milliseconds delay, PathMatch match = any_path());

  FsResult<std::string> canonicalize(const std::string& path) override;
  FsResult<FileStat> stat(const std::string& path) override;
  FsResult<FileStat> lstat(const std::string& path) override;
  FsStatus make_dir(const std::string& path, uint32_t mode) override;
  FsResult<std::vector<std::string>> list_dir(const std::string& path) override;
  FsResult<std::string> read_file(const std::string& path, LinkPolicy links) override;
  Result<void, WriteFileError> write_new_file(const std::string& path,
                                              std::string_view bytes) override;
  FsStatus rename_replace(const std::string& from, const std::string& to) override;
  FsStatus rename_no_replace(const std::string& from, const std::string& to) override;
  FsStatus remove_file(const std::string& path) override;
  FsStatus sync_dir(const std::string& path) override;
  FsResult<FileStat> stat_beneath(const std::string& root, const std::string& relative) override;
  FsResult<std::vector<DirEntry>> list_beneath(const std::string& root,
                                               const std::string& relative) override;
  FsResult<std::string> read_beneath(const std::string& root, const std::string& relative,
                                     uint64_t max_bytes) override;
  FsResult<FolderHandle> open_folder(const std::string& path, LinkPolicy links) override;
  FsResult<FolderHandle> open_folder_at(const FolderHandle& dir, const std::string& name) override;
  FsResult<FileStat> stat_at(const FolderHandle& dir, const std::string& name) override;
  FsResult<FileStat> stat_folder(const FolderHandle& dir) override;
  FsStatus make_folder_at(const FolderHandle& dir, const std::string& name, uint32_t mode) override;
  Result<void, WriteFileError> write_new_file_at(const FolderHandle& dir, const std::string& name,
                                                 std::string_view bytes) override;
  FsResult<std::string> read_file_at(const FolderHandle& dir, const std::string& name,
                                     uint64_t max_bytes) override;
  FsStatus rename_at(const FolderHandle& dir, const std::string& from, const std::string& to,
                     RenameMode mode) override;
  FsStatus remove_file_at(const FolderHandle& dir, const std::string& name) override;
  FsStatus sync_folder(const FolderHandle& dir) override;
  FsStatus sync_file_at(const FolderHandle& dir, const std::string& name) override;

 private:
  struct Rule {
    FsOp op;
    int errnum;
    PathMatch match;
    WriteStage stage;
    bool once;
  };
  struct Fault {
    int errnum;
    WriteStage stage;
  };
  struct Delay {
    FsOp op;
    std::chrono::milliseconds delay;
    PathMatch match;
  };

  // Counts the call and answers the fault to inject, if a rule matches (errnum 0: none).
  Fault check(FsOp op, const std::string& path, const std::string* other = nullptr);
  void add(FsOp op, int errnum, PathMatch match, WriteStage stage, bool once);

  mutable std::mutex mutex_;
  std::vector<Rule> rules_;
  std::vector<Delay> delays_;
  std::vector<FsCall> log_;
  std::array<size_t, kFsOpCount> calls_{};
  std::array<size_t, kFsOpCount> injected_{};
};

}  // namespace quillory
