#pragma once

// Test-only: the real file system without flushes to the device. Flushes guard against a
// power loss, not against a killed process or a failed call, whose written data the kernel
// keeps; skipping them keeps many-round tests and fuzzing quick.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "storage/file_system.h"

namespace quillory {

class NoFlushFileSystem final : public FileSystem {
 public:
  FsResult<std::string> canonicalize(const std::string& path) override {
    return real_.canonicalize(path);
  }
  FsResult<FileStat> stat(const std::string& path) override { return real_.stat(path); }
  FsResult<FileStat> lstat(const std::string& path) override { return real_.lstat(path); }
  FsStatus make_dir(const std::string& path, uint32_t mode) override {
    return real_.make_dir(path, mode);
  }
  FsResult<std::vector<std::string>> list_dir(const std::string& path) override {
    return real_.list_dir(path);
  }
  FsResult<std::string> read_file(const std::string& path, LinkPolicy links) override {
    return real_.read_file(path, links);
  }
  Result<void, WriteFileError> write_new_file(const std::string& path,
                                              std::string_view bytes) override {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return WriteFileError{WriteStage::Create, OsError{errno}};
    return fill(fd, bytes);
  }
  FsStatus rename_replace(const std::string& from, const std::string& to) override {
    return real_.rename_replace(from, to);
  }
  FsStatus rename_no_replace(const std::string& from, const std::string& to) override {
    return real_.rename_no_replace(from, to);
  }
  FsStatus remove_file(const std::string& path) override { return real_.remove_file(path); }
  FsStatus sync_dir(const std::string&) override { return {}; }
  FsResult<FolderHandle> open_folder(const std::string& path, LinkPolicy links) override {
    return real_.open_folder(path, links);
  }
  FsResult<FolderHandle> open_folder_at(const FolderHandle& dir, const std::string& name) override {
    return real_.open_folder_at(dir, name);
  }
  FsResult<FileStat> stat_at(const FolderHandle& dir, const std::string& name) override {
    return real_.stat_at(dir, name);
  }
  FsResult<FileStat> stat_folder(const FolderHandle& dir) override { return real_.stat_folder(dir); }
  FsStatus make_folder_at(const FolderHandle& dir, const std::string& name, uint32_t mode) override {
    return real_.make_folder_at(dir, name, mode);
  }
  Result<void, WriteFileError> write_new_file_at(const FolderHandle& dir, const std::string& name,
                                                 std::string_view bytes) override {
    int fd = ::openat(dir.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                      0666);
    if (fd < 0) return WriteFileError{WriteStage::Create, OsError{errno}};
    return fill(fd, bytes);
  }
  FsResult<std::string> read_file_at(const FolderHandle& dir, const std::string& name,
                                     uint64_t max_bytes) override {
    return real_.read_file_at(dir, name, max_bytes);
  }
  FsStatus rename_at(const FolderHandle& dir, const std::string& from, const std::string& to,
                     RenameMode mode) override {
    return real_.rename_at(dir, from, to, mode);
  }
  FsStatus remove_file_at(const FolderHandle& dir, const std::string& name) override {
    return real_.remove_file_at(dir, name);
  }
  FsStatus sync_folder(const FolderHandle&) override { return {}; }
  FsResult<FileStat> stat_beneath(const std::string& root, const std::string& relative) override {
    return real_.stat_beneath(root, relative);
  }
  FsResult<std::vector<DirEntry>> list_beneath(const std::string& root,
                                               const std::string& relative) override {
    return real_.list_beneath(root, relative);
  }
  FsResult<std::string> read_beneath(const std::string& root, const std::string& relative,
                                     uint64_t max_bytes) override {
    return real_.read_beneath(root, relative, max_bytes);
  }

 private:
  // Writes every byte to `fd` and closes it, without a flush.
  static Result<void, WriteFileError> fill(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) {
        int err = n < 0 ? errno : ENOSPC;
        ::close(fd);
        return WriteFileError{WriteStage::Write, OsError{err}};
      }
      done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) return WriteFileError{WriteStage::Close, OsError{errno}};
    return {};
  }

  RealFileSystem real_;
};

}  // namespace quillory
