#include "storage/attachments.h"

#include <cerrno>

#include "base/uuid.h"
#include "storage/atomic_write.h"
#include "storage/path_components.h"
#include "storage/workspace_paths.h"

namespace quillory {

namespace {

bool is_dir(FileSystem& fs, const std::string& path) {
  FsResult<FileStat> st = fs.stat(path);
  return st.ok() && st->type == FileType::Directory;
}

std::string parent_of(const std::string& path) {
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  size_t slash = path.rfind('/', end - 1);
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the folder and any missing parent; a folder that exists, or that another writer
// makes meanwhile, is fine.
FsStatus make_dirs(FileSystem& fs, const std::string& path) {
  if (path.empty() || is_dir(fs, path)) return {};
  FsStatus made = fs.make_dir(path, 0777);
  if (made.ok()) return {};
  if (!made.error().is_not_found()) {
    if (is_dir(fs, path)) return {};
    return made;
  }
  std::string parent = parent_of(path);
  if (parent.empty() || parent == path) return made;
  if (FsStatus up = make_dirs(fs, parent); !up.ok()) return up;
  made = fs.make_dir(path, 0777);
  if (made.ok() || is_dir(fs, path)) return {};
  return made;
}

}  // namespace

Result<StoredAttachment> save_attachment(FileSystem& fs, std::string_view root,
                                         std::string_view bytes) {
  std::string folder = join_path(root, "attachments");
  if (FsStatus made = make_dirs(fs, folder); !made.ok()) {
    return CommandError::unavailable("无法创建附件目录：" + made.error().text());
  }
  std::string name = Uuid::random_v4().to_string();
  Result<std::string> target = ensure_entity_folder(fs, root, folder, name);
  if (!target.ok()) return std::move(target).error();
  if (Status written = write_file_atomically(fs, *target, bytes); !written.ok()) {
    return std::move(written).error();
  }
  return StoredAttachment{"attachments/" + name, content_hash(bytes)};
}

Result<StoredAttachment> save_attachment(std::string_view root, std::string_view bytes) {
  return save_attachment(default_file_system(), root, bytes);
}

}  // namespace quillory
