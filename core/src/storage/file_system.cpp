#include "storage/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/file_descriptor.h"
#include "base/os_error.h"
#include "storage/path_components.h"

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

// The plain names of a relative path: repeated and trailing "/" are dropped, "." and ".."
// and an absolute path are refused (none of them names something below the root).
FsResult<std::vector<std::string_view>> plain_names(std::string_view relative) {
  std::vector<std::string_view> names;
  if (!relative.empty() && relative.front() == '/') return OsError{EXDEV};
  size_t start = 0;
  while (start <= relative.size()) {
    size_t slash = relative.find('/', start);
    if (slash == std::string_view::npos) slash = relative.size();
    std::string_view name = relative.substr(start, slash - start);
    if (name == "." || name == "..") return OsError{EXDEV};
    if (!name.empty()) names.push_back(name);
    start = slash + 1;
  }
  return names;
}

// Kernels before 5.6, and sandboxes that filter the call, lack openat2; the walk below
// does the same one name at a time.
std::atomic<bool> openat2_missing{false};

// Opens `names` below the folder `dir` with `flags` for the last one, following no link on
// the way: nothing, with errno set, on failure.
FileDescriptor open_below(int dir, const std::vector<std::string_view>& names, int flags,
                          bool try_openat2) {
  flags |= O_NOFOLLOW | O_CLOEXEC;
  if (names.empty()) return FileDescriptor(::openat(dir, ".", flags));
  if (try_openat2 && !openat2_missing.load(std::memory_order_relaxed)) {
    std::string joined;
    for (std::string_view name : names) {
      if (!joined.empty()) joined += '/';
      joined += name;
    }
    struct open_how how {};
    how.flags = static_cast<uint64_t>(flags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long fd = ::syscall(SYS_openat2, dir, joined.c_str(), &how, sizeof how);
    if (fd >= 0) return FileDescriptor(static_cast<int>(fd));
    // ENOTDIR may stand for a link where a folder was asked for; the walk tells them apart.
    if (errno != ENOSYS && errno != EPERM && errno != ENOTDIR) return FileDescriptor();
    if (errno != ENOTDIR) openat2_missing.store(true, std::memory_order_relaxed);
  }
  // The folder reached so far; none while that is still `dir`.
  FileDescriptor current;
  for (size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    const int from = current.valid() ? current.get() : dir;
    std::string name(names[i]);
    FileDescriptor next(::openat(from, name.c_str(),
                                 last ? flags : O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    int err = errno;
    // O_DIRECTORY is judged before O_NOFOLLOW: a link where a folder is expected says
    // ENOTDIR, but it is a link all the same.
    struct stat st {};
    if (!next.valid() && err == ENOTDIR &&
        ::fstatat(from, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
      err = ELOOP;
    }
    current.reset();
    if (!next.valid()) {
      errno = err;
      return FileDescriptor();
    }
    current = std::move(next);
  }
  return current;
}

// The root folder and the path below it, both open: answers the descriptor of `relative`
// opened with `flags`, or the error.
FsResult<FileDescriptor> open_beneath(const std::string& root, const std::string& relative,
                                      int flags, bool try_openat2) {
  FsResult<std::vector<std::string_view>> names = plain_names(relative);
  if (!names.ok()) return names.error();
  FileDescriptor top(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (top.get() < 0) return last_error();
  FileDescriptor fd = open_below(top.get(), *names, flags, try_openat2);
  if (!fd.valid()) return last_error();
  return fd;
}

// Reads the regular file open at `fd` up to `max_bytes`.
FsResult<std::string> read_capped(FileDescriptor fd, uint64_t max_bytes) {
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return last_error();
  if (S_ISDIR(st.st_mode)) return OsError{EISDIR};
  if (!S_ISREG(st.st_mode)) return OsError{EINVAL};
  // Judged by the size the file claims, before a byte is read: a sparse file of a
  // terabyte costs nothing to refuse.
  if (static_cast<uint64_t>(st.st_size) > max_bytes) return OsError{EFBIG};
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    if (n == 0) break;
    // Grown since the fstat: still refused at the cap, never held beyond it.
    if (static_cast<uint64_t>(n) > max_bytes - out.size()) return OsError{EFBIG};
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

// One plain name in a folder: EXDEV for anything that would name another folder.
bool is_plain_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Writes all bytes to `fd`, flushes them to the device and closes it.
Result<void, WriteFileError> fill_new_file(FileDescriptor& fd, std::string_view bytes) {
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

// Renames within `dir` only when nothing has the new name yet: EEXIST otherwise.
FsStatus rename_without_replacing(int dir, const std::string& from, const std::string& to) {
  if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  int err = errno;
  if (err != EINVAL && err != ENOSYS) return OsError{err};
  // The file system cannot rename without replacing; a hard link is just as atomic about
  // the target: it fails with EEXIST when the name is taken.
  if (::linkat(dir, from.c_str(), dir, to.c_str(), 0) != 0) return last_error();
  if (::unlinkat(dir, from.c_str(), 0) != 0) {
    int unlink_err = errno;
    ::unlinkat(dir, to.c_str(), 0);
    return OsError{unlink_err};
  }
  return {};
}

// A handle for the folder open at `fd`.
FsResult<FolderHandle> folder_handle(FileDescriptor fd, std::string path) {
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return last_error();
  return FolderHandle(std::move(fd), std::move(path), to_file_stat(st));
}

}  // namespace

FolderHandle::FolderHandle(FileDescriptor fd, std::string path, const FileStat& identity)
    : fd_(fd.valid() ? std::make_shared<const FileDescriptor>(std::move(fd)) : nullptr),
      path_(std::move(path)),
      dev_(identity.dev),
      ino_(identity.ino) {}

int FolderHandle::fd() const { return fd_ ? fd_->get() : -1; }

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
  FileDescriptor fd(::open(path.c_str(), flags));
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
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
  if (fd.get() < 0) return WriteFileError{WriteStage::Create, last_error()};
  return fill_new_file(fd, bytes);
}

FsStatus RealFileSystem::rename_replace(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
  return {};
}

FsStatus RealFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
  return rename_without_replacing(AT_FDCWD, from, to);
}

FsStatus RealFileSystem::remove_file(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return last_error();
  return {};
}

FsStatus RealFileSystem::sync_dir(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return last_error();
  if (::fsync(fd.get()) != 0) return last_error();
  return {};
}

FsResult<FileStat> RealFileSystem::stat_beneath(const std::string& root,
                                                const std::string& relative) {
  FsResult<std::vector<std::string_view>> names = plain_names(relative);
  if (!names.ok()) return names.error();
  FileDescriptor top(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (top.get() < 0) return last_error();
  struct stat st {};
  if (names->empty()) {
    if (::fstat(top.get(), &st) != 0) return last_error();
    return to_file_stat(st);
  }
  std::string last(names->back());
  names->pop_back();
  FileDescriptor parent = names->empty() ? FileDescriptor(::dup(top.get()))
                                          : open_below(top.get(), *names, O_RDONLY | O_DIRECTORY,
                                                       mode_ == BeneathMode::Auto);
  if (parent.get() < 0) return last_error();
  if (::fstatat(parent.get(), last.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return last_error();
  return to_file_stat(st);
}

FsResult<std::vector<DirEntry>> RealFileSystem::list_beneath(const std::string& root,
                                                             const std::string& relative) {
  FsResult<FileDescriptor> opened =
      open_beneath(root, relative, O_RDONLY | O_DIRECTORY, mode_ == BeneathMode::Auto);
  if (!opened.ok()) return opened.error();
  DIR* dir = ::fdopendir(opened->get());
  if (dir == nullptr) return last_error();
  // The folder's stream owns the descriptor from here on.
  (void)opened->release();
  std::vector<DirEntry> entries;
  for (;;) {
    errno = 0;
    struct dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      int err = errno;
      if (err != 0) {
        ::closedir(dir);
        return OsError{err};
      }
      break;
    }
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    DirEntry out;
    out.name = std::string(name);
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      out.stat = to_file_stat(st);
    } else {
      out.error = last_error();
    }
    entries.push_back(std::move(out));
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

FsResult<std::string> RealFileSystem::read_beneath(const std::string& root,
                                                   const std::string& relative,
                                                   uint64_t max_bytes) {
  // O_NONBLOCK keeps a FIFO or a device from stalling the open; fstat then refuses them.
  FsResult<FileDescriptor> opened = open_beneath(root, relative, O_RDONLY | O_NONBLOCK | O_NOCTTY,
                                                 mode_ == BeneathMode::Auto);
  if (!opened.ok()) return opened.error();
  return read_capped(std::move(opened).value(), max_bytes);
}

FsResult<FolderHandle> RealFileSystem::open_folder(const std::string& path, LinkPolicy links) {
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  if (links == LinkPolicy::NoFollow) flags |= O_NOFOLLOW;
  FileDescriptor fd(::open(path.c_str(), flags));
  if (!fd.valid()) {
    int err = errno;
    // O_DIRECTORY is judged before O_NOFOLLOW: a final link says ENOTDIR.
    struct stat st {};
    if (err == ENOTDIR && links == LinkPolicy::NoFollow && ::lstat(path.c_str(), &st) == 0 &&
        S_ISLNK(st.st_mode)) {
      err = ELOOP;
    }
    return OsError{err};
  }
  return folder_handle(std::move(fd), path);
}

FsResult<FolderHandle> RealFileSystem::open_folder_at(const FolderHandle& dir,
                                                      const std::string& name) {
  if (!is_plain_name(name)) return OsError{EXDEV};
  FileDescriptor fd = open_below(dir.fd(), {std::string_view(name)}, O_RDONLY | O_DIRECTORY, false);
  if (!fd.valid()) return last_error();
  return folder_handle(std::move(fd), join_path(dir.path(), name));
}

FsResult<FileStat> RealFileSystem::stat_at(const FolderHandle& dir, const std::string& name) {
  if (!is_plain_name(name)) return OsError{EXDEV};
  struct stat st {};
  if (::fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return last_error();
  return to_file_stat(st);
}

FsResult<FileStat> RealFileSystem::stat_folder(const FolderHandle& dir) {
  struct stat st {};
  if (::fstat(dir.fd(), &st) != 0) return last_error();
  return to_file_stat(st);
}

FsStatus RealFileSystem::make_folder_at(const FolderHandle& dir, const std::string& name,
                                        uint32_t mode) {
  if (!is_plain_name(name)) return OsError{EXDEV};
  if (::mkdirat(dir.fd(), name.c_str(), static_cast<mode_t>(mode)) != 0) return last_error();
  return {};
}

Result<void, WriteFileError> RealFileSystem::write_new_file_at(const FolderHandle& dir,
                                                               const std::string& name,
                                                               std::string_view bytes) {
  if (!is_plain_name(name)) return WriteFileError{WriteStage::Create, OsError{EXDEV}};
  FileDescriptor fd(::openat(dir.fd(), name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
  if (fd.get() < 0) return WriteFileError{WriteStage::Create, last_error()};
  return fill_new_file(fd, bytes);
}

FsResult<std::string> RealFileSystem::read_file_at(const FolderHandle& dir, const std::string& name,
                                                   uint64_t max_bytes) {
  if (!is_plain_name(name)) return OsError{EXDEV};
  FileDescriptor fd(
      ::openat(dir.fd(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return last_error();
  return read_capped(std::move(fd), max_bytes);
}

FsStatus RealFileSystem::rename_at(const FolderHandle& dir, const std::string& from,
                                   const std::string& to, RenameMode mode) {
  if (!is_plain_name(from) || !is_plain_name(to)) return OsError{EXDEV};
  if (mode == RenameMode::NoReplace) return rename_without_replacing(dir.fd(), from, to);
  if (::renameat(dir.fd(), from.c_str(), dir.fd(), to.c_str()) != 0) return last_error();
  return {};
}

FsStatus RealFileSystem::remove_file_at(const FolderHandle& dir, const std::string& name) {
  if (!is_plain_name(name)) return OsError{EXDEV};
  if (::unlinkat(dir.fd(), name.c_str(), 0) != 0) return last_error();
  return {};
}

FsStatus RealFileSystem::sync_folder(const FolderHandle& dir) {
  if (::fsync(dir.fd()) != 0) return last_error();
  return {};
}

FsStatus RealFileSystem::sync_file_at(const FolderHandle& dir, const std::string& name) {
  if (!is_plain_name(name)) return OsError{EXDEV};
  // O_NONBLOCK keeps a FIFO from stalling the open; fstat then refuses it.
  FileDescriptor fd(
      ::openat(dir.fd(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return last_error();
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return last_error();
  if (!S_ISREG(st.st_mode)) return OsError{EINVAL};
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
