#include "features/workspace/shell_files.h"

#include <cerrno>
#include <span>
#include <vector>

#include "storage/atomic_write.h"
#include "storage/path_components.h"

namespace quillory {

namespace {

bool is_folder(FileSystem& fs, const std::string& path) {
  FsResult<FileStat> stat = fs.stat(path);
  return stat.ok() && stat->type == FileType::Directory;
}

}  // namespace

FsStatus make_folder_all(FileSystem& fs, const std::string& path) {
  if (is_folder(fs, path)) return {};
  std::vector<PathComponent> parts = path_components(path);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].kind == PathComponent::Kind::Root) continue;
    const std::string prefix = join_components(std::span(parts).first(i + 1));
    FsStatus made = fs.make_dir(prefix, 0777);
    if (made.ok()) {
      // A new folder survives a power cut only once the folder it was made in is flushed;
      // before that, every file written into it could be lost with it.
      const std::string parent = i == 0 ? std::string(".") : join_components(std::span(parts).first(i));
      if (FsStatus synced = fs.sync_dir(parent); !synced.ok()) return synced.error();
      continue;
    }
    if (made.error().code == EEXIST && is_folder(fs, prefix)) continue;
    return made.error();
  }
  return {};
}

Result<bool, OsError> write_whole_file(FileSystem& fs, const std::string& target,
                                       std::string_view bytes, WholeFileMode mode) {
  Result<CreateOutcome, AtomicWriteFailure> written = write_through_temp(
      fs, target, bytes,
      mode == WholeFileMode::Replace ? AtomicCommit::Replace : AtomicCommit::NoReplace);
  if (!written.ok()) return written.error().error;
  return written.value() == CreateOutcome::Created;
}

}  // namespace quillory
