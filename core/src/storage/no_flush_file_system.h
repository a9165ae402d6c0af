#pragma once

// Test-only: the real file system without flushes to the device. Flushes guard against a
// power loss, not against a killed process or a failed call, whose written data the kernel
// keeps; skipping them keeps many-round tests and fuzzing quick.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "base/file_descriptor.h"
#include "storage/file_system.h"
#include "storage/forwarding_file_system.h"

namespace quillory {

class NoFlushFileSystem final : public ForwardingFileSystem {
 public:
  NoFlushFileSystem() : ForwardingFileSystem(default_file_system()) {}

  Result<void, WriteFileError> write_new_file(const std::string& path,
                                              std::string_view bytes) override {
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!fd.valid()) return WriteFileError{WriteStage::Create, OsError{errno}};
    return fill(std::move(fd), bytes);
  }
  FsStatus sync_dir(const std::string&) override { return {}; }
  Result<void, WriteFileError> write_new_file_at(const FolderHandle& dir, const std::string& name,
                                                 std::string_view bytes) override {
    FileDescriptor fd(::openat(dir.fd(), name.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!fd.valid()) return WriteFileError{WriteStage::Create, OsError{errno}};
    return fill(std::move(fd), bytes);
  }
  FsStatus sync_folder(const FolderHandle&) override { return {}; }
  FsStatus sync_file_at(const FolderHandle&, const std::string&) override { return {}; }

 private:
  // Writes every byte to `fd` and closes it, without a flush.
  static Result<void, WriteFileError> fill(FileDescriptor fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
      if (n <= 0) return WriteFileError{WriteStage::Write, OsError{n < 0 ? errno : ENOSPC}};
      done += static_cast<size_t>(n);
    }
    if (int err = fd.close(); err != 0) return WriteFileError{WriteStage::Close, OsError{err}};
    return {};
  }
};

}  // namespace quillory
