#include "features/workspace/shell_files.h"

#include <cerrno>
#include <vector>

#include "base/uuid.h"
#include "storage/atomic_write.h"
#include "storage/path_components.h"

namespace quillory {

namespace {

bool is_folder(FileSystem& fs, const std::string& path) {
  FsResult<FileStat> stat = fs.stat(path);
  return stat.ok() && stat->type == FileType::Directory;
}

std::string parent_of(const std::string& target) {
  std::vector<PathComponent> parts = path_components(target);
  std::string out;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (i > 0 && parts[i - 1].kind != PathComponent::Kind::Root) out += '/';
    out += parts[i].text;
  }
  return out.empty() ? std::string(".") : out;
}

}  // namespace

FsStatus make_folder_all(FileSystem& fs, const std::string& path) {
  if (is_folder(fs, path)) return {};
  std::string prefix;
  std::vector<PathComponent> parts = path_components(path);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0 && parts[i - 1].kind != PathComponent::Kind::Root) prefix += '/';
    prefix += parts[i].text;
    if (parts[i].kind == PathComponent::Kind::Root) continue;
    FsStatus made = fs.make_dir(prefix, 0777);
    if (made.ok()) continue;
    if (made.error().code == EEXIST && is_folder(fs, prefix)) continue;
    return made.error();
  }
  return {};
}

Result<bool, OsError> write_whole_file(FileSystem& fs, const std::string& target,
                                       std::string_view bytes, WholeFileMode mode) {
  const std::string temp = atomic_temp_path(target, Uuid::random_v4().to_string());
  if (temp.empty()) return OsError{EISDIR};
  auto written = fs.write_new_file(temp, bytes);
  if (!written.ok()) {
    if (written.error().stage != WriteStage::Create) (void)fs.remove_file(temp);
    return written.error().error;
  }
  FsStatus renamed = mode == WholeFileMode::Replace ? fs.rename_replace(temp, target)
                                                   : fs.rename_no_replace(temp, target);
  if (!renamed.ok()) {
    (void)fs.remove_file(temp);
    if (mode == WholeFileMode::CreateOnly && renamed.error().code == EEXIST) return false;
    return renamed.error();
  }
  // The new content is in place; a failure to make the rename durable is no failure of
  // the write, and undoing it would only do harm.
  (void)fs.sync_dir(parent_of(target));
  return true;
}

}  // namespace quillory
