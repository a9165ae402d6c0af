#include "storage/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/os_error.h"

namespace quillory {

std::string OsError::text() const { return os_error_text(code); }

bool OsError::is_not_found() const { return code == ENOENT || code == ENOTDIR; }

namespace {

OsError last_error() { return OsError{errno}; }

FileType type_of(mode_t mode) {
  if (S_ISREG(mode)) return FileType::Regular;
  if (S_ISDIR(mode)) return FileType::Directory;
  if (S_ISLNK(mode)) return FileType::Symlink;
  return FileType::Other;
}

FileStat to_file_stat(const struct stat& st) {
  FileStat out;
  out.type = type_of(st.st_mode);
  out.dev = static_cast<uint64_t>(st.st_dev);
  out.ino = static_cast<uint64_t>(st.st_ino);
  out.size = static_cast<uint64_t>(st.st_size);
  out.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  out.ctime_ns = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return out;
}

// Closes on every path out of a scope; the answer of close matters only where it is
// asked for explicitly.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now; answers the errno of close, or 0.
  int close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

}  // namespace

FsResult<std::string> RealFileSystem::canonicalize(const std::string& path) {
  if (path.empty()) return OsError{ENOENT};
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return last_error();
  std::string out(resolved);
  std::free(resolved);
  return out;
}

FsResult<FileStat> RealFileSystem::stat(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return last_error();
  return to_file_stat(st);
}

FsResult<FileStat> RealFileSystem::lstat(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return last_error();
  return to_file_stat(st);
}

FsStatus RealFileSystem::make_dir(const std::string& path, uint32_t mode) {
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0) return last_error();
  return {};
}

FsResult<std::vector<std::string>> RealFileSystem::list_dir(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return last_error();
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    struct dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      int err = errno;
      ::closedir(dir);
      if (err != 0) return OsError{err};
      break;
    }
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

FsResult<std::string> RealFileSystem::read_file(const std::string& path, LinkPolicy links) {
  // O_NONBLOCK keeps a FIFO or a device from stalling the open; fstat then refuses them.
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (links == LinkPolicy::NoFollow) flags |= O_NOFOLLOW;
  Fd fd(::open(path.c_str(), flags));
  if (fd.get() < 0) return last_error();
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return last_error();
  if (S_ISDIR(st.st_mode)) return OsError{EISDIR};
  if (!S_ISREG(st.st_mode)) return OsError{EINVAL};
  std::string out;
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

Result<void, WriteFileError> RealFileSystem::write_new_file(const std::string& path,
                                                            std::string_view bytes) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
  if (fd.get() < 0) return WriteFileError{WriteStage::Create, last_error()};
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return WriteFileError{WriteStage::Write, last_error()};
    }
    // A write that takes nothing would loop forever; the device is as good as full.
    if (n == 0) return WriteFileError{WriteStage::Write, OsError{ENOSPC}};
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd.get()) != 0) return WriteFileError{WriteStage::Flush, last_error()};
  if (int err = fd.close(); err != 0) return WriteFileError{WriteStage::Close, OsError{err}};
  return {};
}

FsStatus RealFileSystem::rename_replace(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
  return {};
}

FsStatus RealFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  int err = errno;
  if (err != EINVAL && err != ENOSYS) return OsError{err};
  // The file system cannot rename without replacing; a hard link is just as atomic about
  // the target: it fails with EEXIST when the name is taken.
  if (::link(from.c_str(), to.c_str()) != 0) return last_error();
  if (::unlink(from.c_str()) != 0) {
    int unlink_err = errno;
    ::unlink(to.c_str());
    return OsError{unlink_err};
  }
  return {};
}

FsStatus RealFileSystem::remove_file(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return last_error();
  return {};
}

FsStatus RealFileSystem::sync_dir(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return last_error();
  if (::fsync(fd.get()) != 0) return last_error();
  return {};
}

FileSystem& default_file_system() {
  // Never destroyed: detached watcher threads may still read through it while the
  // program exits and tears down its static objects.
  static auto* real = new RealFileSystem;
  return *real;
}

}  // namespace quillory
