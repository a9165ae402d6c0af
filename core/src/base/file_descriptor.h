#pragma once

// The one owner of a file descriptor: closed on every way out of its scope, handed on by
// moving, never copied. The answer of close matters only where it is asked for (`close`);
// everywhere else a failed close has nothing left to undo.

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace quillory {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  // Takes `fd` over; a negative value owns nothing.
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~FileDescriptor() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

  // Gives the descriptor up without closing it: the caller owns it now.
  int release() { return std::exchange(fd_, -1); }

  // Closes what it held and takes `fd` over.
  void reset(int fd = -1) {
    const int old = std::exchange(fd_, fd);
    if (old >= 0 && old != fd) ::close(old);
  }

  // Closes now; answers the errno of close, or 0 (also when it held nothing).
  int close() {
    const int fd = release();
    if (fd < 0) return 0;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_ = -1;
};

}  // namespace quillory
