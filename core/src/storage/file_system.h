#pragma once

// The store's only door to the disk. Every routine of the store takes a FileSystem&, so
// tests can put a FaultFileSystem in between and make chosen calls fail the way a full
// disk, a vanished folder or a refused rename would, even when they run as root.
//
// Failures are the errno of the failed call (OsError); the caller owns the wording.
// Paths are byte strings in the platform's form; std::filesystem::path converts to them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quillory {

enum class FileType : uint8_t { Regular, Directory, Symlink, Other };

struct FileStat {
  FileType type = FileType::Other;
  uint64_t dev = 0;
  uint64_t ino = 0;
  uint64_t size = 0;
  int64_t mtime_ns = 0;
  int64_t ctime_ns = 0;
  bool operator==(const FileStat&) const = default;
};

// The errno of a failed system call.
struct OsError {
  int code = 0;
  // "<strerror text> (os error N)".
  std::string text() const;
  // ENOENT or ENOTDIR: the path, or a folder on the way to it, is not there.
  bool is_not_found() const;
  bool operator==(const OsError&) const = default;
};

template <typename T>
using FsResult = Result<T, OsError>;
using FsStatus = Result<void, OsError>;

// Where write_new_file stopped. Create: nothing was created. Any later stage: the file
// exists (possibly with part of the bytes) and the caller decides whether to remove it.
enum class WriteStage : uint8_t { Create, Write, Flush, Close };

struct WriteFileError {
  WriteStage stage = WriteStage::Create;
  OsError error;
  bool operator==(const WriteFileError&) const = default;
};

// Whether read_file follows a symbolic link in the last component of the path.
enum class LinkPolicy : uint8_t { Follow, NoFollow };

// One entry of a folder listing with its own attributes (a link is not followed). `error`
// is set instead when they could not be read, e.g. because the entry vanished meanwhile.
struct DirEntry {
  std::string name;
  FileStat stat;
  std::optional<OsError> error;
  bool operator==(const DirEntry&) const = default;
};

// An open folder. What is done "at" a handle happens in that very folder, whatever its
// path names by then: a folder renamed away, or swapped for a symbolic link after it was
// opened, cannot lead a write somewhere else. Copies share one descriptor, closed with the
// last of them.
class FileDescriptor;

class FolderHandle {
 public:
  FolderHandle() = default;
  // Takes over `fd`; `path` is where the folder was opened (for messages and logs) and
  // `identity` its attributes when it was opened.
  FolderHandle(FileDescriptor fd, std::string path, const FileStat& identity);

  bool is_open() const { return fd_ != nullptr; }
  int fd() const;
  const std::string& path() const { return path_; }
  // Device and inode: whether a path still names this folder.
  uint64_t dev() const { return dev_; }
  uint64_t ino() const { return ino_; }
  bool is_same_folder(const FileStat& seen) const {
    return seen.type == FileType::Directory && seen.dev == dev_ && seen.ino == ino_;
  }

 private:
  // Shared by the copies of the handle; closed when the last one goes.
  std::shared_ptr<const FileDescriptor> fd_;
  std::string path_;
  uint64_t dev_ = 0;
  uint64_t ino_ = 0;
};

// Whether rename_at may replace a file that has the new name.
enum class RenameMode : uint8_t {
  Replace,    // the new name's file, if any, is replaced
  NoReplace,  // EEXIST when the new name is taken, atomically
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The absolute path with every link, "." and ".." resolved (realpath). The path must exist.
  virtual FsResult<std::string> canonicalize(const std::string& path) = 0;
  // Attributes, following a final symbolic link.
  virtual FsResult<FileStat> stat(const std::string& path) = 0;
  // Attributes of the path itself; a symbolic link answers FileType::Symlink.
  virtual FsResult<FileStat> lstat(const std::string& path) = 0;
  // Creates one folder (never its parents). EEXIST when something of that name exists.
  virtual FsStatus make_dir(const std::string& path, uint32_t mode) = 0;
  // The names in a folder without "." and "..", sorted by bytes.
  virtual FsResult<std::vector<std::string>> list_dir(const std::string& path) = 0;
  // The whole content of a regular file. The open never blocks and never reads a FIFO,
  // device or socket: those answer EINVAL, a folder answers EISDIR. With NoFollow a
  // final symbolic link answers ELOOP.
  virtual FsResult<std::string> read_file(const std::string& path, LinkPolicy links) = 0;
  // Creates a file that must not exist yet (EEXIST otherwise, a final link is not
  // followed), writes every byte, flushes it to the device and closes it.
  virtual Result<void, WriteFileError> write_new_file(const std::string& path,
                                                      std::string_view bytes) = 0;
  // Renames a file, replacing whatever file has the new name.
  virtual FsStatus rename_replace(const std::string& from, const std::string& to) = 0;
  // Renames a file only when nothing has the new name yet, atomically: EEXIST otherwise.
  virtual FsStatus rename_no_replace(const std::string& from, const std::string& to) = 0;
  // Deletes a file (not a folder).
  virtual FsStatus remove_file(const std::string& path) = 0;
  // Flushes a folder's entries to the device, making earlier renames in it durable.
  virtual FsStatus sync_dir(const std::string& path) = 0;

  // Reads below a folder without ever leaving it: `root` is a folder (its own path is
  // resolved as usual) and `relative` a path of plain names below it, "" for the root
  // itself. No symbolic link is followed in any component of `relative`: one answers
  // ELOOP, and a component that is not a plain name ("..", an absolute path) EXDEV. So
  // another program that plants or swaps in a link can never lead a read out of the root.
  //
  // The attributes of the entry itself (a final link answers FileType::Symlink).
  virtual FsResult<FileStat> stat_beneath(const std::string& root, const std::string& relative) = 0;
  // The entries of a folder without "." and "..", each with its own attributes, sorted
  // by name bytes.
  virtual FsResult<std::vector<DirEntry>> list_beneath(const std::string& root,
                                                       const std::string& relative) = 0;
  // The whole content of a regular file of at most `max_bytes` bytes. A larger file
  // answers EFBIG and is not read (one that grows while it is read stops being read at
  // the cap); a folder answers EISDIR, a FIFO, device or socket EINVAL, and the open
  // never blocks.
  virtual FsResult<std::string> read_beneath(const std::string& root, const std::string& relative,
                                             uint64_t max_bytes) = 0;

  // Writes through open folders. `name` is always one plain name in the folder (EXDEV for
  // "", ".", ".." or a name with "/"), and a symbolic link is never followed.
  //
  // The folder at `path`; a final symbolic link answers ELOOP with NoFollow, a file ENOTDIR.
  virtual FsResult<FolderHandle> open_folder(const std::string& path, LinkPolicy links) = 0;
  // The folder `name` in `dir`; a link there answers ELOOP, anything but a folder ENOTDIR.
  virtual FsResult<FolderHandle> open_folder_at(const FolderHandle& dir,
                                                const std::string& name) = 0;
  // Attributes of `name` in `dir` itself (a link answers FileType::Symlink).
  virtual FsResult<FileStat> stat_at(const FolderHandle& dir, const std::string& name) = 0;
  // Attributes of the open folder itself.
  virtual FsResult<FileStat> stat_folder(const FolderHandle& dir) = 0;
  // Creates one folder in `dir`. EEXIST when something of that name exists.
  virtual FsStatus make_folder_at(const FolderHandle& dir, const std::string& name,
                                  uint32_t mode) = 0;
  // write_new_file for `name` in `dir`.
  virtual Result<void, WriteFileError> write_new_file_at(const FolderHandle& dir,
                                                         const std::string& name,
                                                         std::string_view bytes) = 0;
  // The whole content of the regular file `name` in `dir`, as read_beneath reads it.
  virtual FsResult<std::string> read_file_at(const FolderHandle& dir, const std::string& name,
                                             uint64_t max_bytes) = 0;
  // Renames `from` to `to`, both in `dir`.
  virtual FsStatus rename_at(const FolderHandle& dir, const std::string& from,
                             const std::string& to, RenameMode mode) = 0;
  // Deletes the file `name` in `dir` (not a folder).
  virtual FsStatus remove_file_at(const FolderHandle& dir, const std::string& name) = 0;
  // Flushes the folder's entries to the device: the creations, renames and deletions made
  // in it so far survive a power cut from then on.
  virtual FsStatus sync_folder(const FolderHandle& dir) = 0;
  // Flushes the content of the regular file `name` in `dir` to the device (a link there
  // answers ELOOP, anything but a regular file EINVAL). For a file found already in place
  // by a write that must not answer before that file is sure to survive a power cut.
  virtual FsStatus sync_file_at(const FolderHandle& dir, const std::string& name) = 0;
};

// How RealFileSystem opens a path below a root: with openat2 where the kernel has it, or
// one name at a time with O_NOFOLLOW | O_DIRECTORY (what older kernels need).
enum class BeneathMode : uint8_t { Auto, ComponentWalk };

// The operating system's file system (POSIX calls).
class RealFileSystem final : public FileSystem {
 public:
  explicit RealFileSystem(BeneathMode mode = BeneathMode::Auto) : mode_(mode) {}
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
  BeneathMode mode_;
};

// The process-wide RealFileSystem. It keeps no state, so every thread may use it.
FileSystem& default_file_system();

}  // namespace quillory
