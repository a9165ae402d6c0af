/*
 * Puts new bytes in place of a file without ever leaving it half written. The bytes go to a hidden
 * temporary file made by mkostemp in the target's folder, with the old file's permission bits, or
 * kDefaultMode when there is no old file. The temporary is flushed and closed, then renamed over
 * the target, and the folder is flushed last. Only the first failure is kept, turned into a
 * message by failure; after any failure the temporary is unlinked and the target is untouched.
 */
#include "updater/executable_install.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/file_descriptor.h"
#include "base/os_error.h"

namespace quillory {
namespace {

constexpr mode_t kDefaultMode = 0755;

std::string failure(std::string_view what, int error) {
  return std::string(what) + "：" + os_error_text(error);
}

// A single write() may take only part of the bytes, so the loop advances past what was written
// until nothing is left, and retries when a signal interrupts the call.
Result<void, std::string> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return failure("无法写入新程序文件", errno);
    }
    bytes.remove_prefix(static_cast<size_t>(wrote));
  }
  return {};
}

// Flushing the folder itself makes the rename's new entry durable.
void sync_folder(const std::filesystem::path& folder) {
  const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return;
  ::fsync(fd.get());  // the rename is already done; a failed flush here changes nothing
}

}  // namespace

Result<void, std::string> replace_executable(const std::filesystem::path& target,
                                             std::string_view bytes) {
  // A path such as "/" has no file name and a bare name has no folder; either would leave no place
  // to put the temporary file.
  if (!target.has_filename() || !target.has_parent_path()) {
    return "程序路径无效：" + target.string();
  }
  const std::filesystem::path folder = target.parent_path();
  mode_t mode = kDefaultMode;
  struct stat current {};
  // When stat fails, as it does when no file exists yet, the new file gets 0755.
  if (::stat(target.c_str(), &current) == 0) {
    if (!S_ISREG(current.st_mode)) return "程序路径不是普通文件：" + target.string();
    // The mask drops the file type bits and keeps permissions together with the setuid, setgid and
    // sticky bits. For example, a file at 0750 stays at 0750.
    mode = current.st_mode & 07777;
  }

  // mkostemp overwrites the six X's in place, which is why the name is a mutable std::string. The
  // leading dot hides the file.
  std::string temporary = (folder / ("." + target.filename().string() + ".update-XXXXXX")).string();
  FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd.valid()) return failure("无法在程序所在的文件夹中创建新文件", errno);

  Result<void, std::string> outcome = write_all(fd.get(), bytes);
  // Permissions and fsync are applied through the open descriptor before close. A close error is
  // reported too, but only when no earlier step had failed.
  if (outcome.ok() && ::fchmod(fd.get(), mode) != 0) outcome = failure("无法设置新程序的权限", errno);
  if (outcome.ok() && ::fsync(fd.get()) != 0) outcome = failure("无法写入新程序文件", errno);
  if (const int closed = fd.close(); closed != 0 && outcome.ok()) outcome = failure("无法写入新程序文件", closed);
  // Because the temporary sits in the same folder, rename swaps the directory entry in one step.
  if (outcome.ok() && ::rename(temporary.c_str(), target.c_str()) != 0) {
    outcome = failure("无法替换程序文件", errno);
  }
  if (!outcome.ok()) {
    ::unlink(temporary.c_str());
    return outcome;
  }
  sync_folder(folder);
  return {};
}

}  // namespace quillory
