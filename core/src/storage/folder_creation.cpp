#include "storage/folder_creation.h"

#include <cerrno>
#include <optional>
#include <span>
#include <vector>

#include "storage/path_components.h"

namespace quillory {

namespace {

bool is_folder(FileSystem& fs, const std::string& path) {
  FsResult<FileStat> stat = fs.stat(path);
  return stat.ok() && stat->type == FileType::Directory;
}

}  // namespace

FsStatus make_folder_all(FileSystem& fs, const std::string& path, uint32_t mode) {
  std::vector<PathComponent> parts = path_components(path);
  auto parent_of = [&](size_t i) {
    return i == 0 ? std::string(".") : join_components(std::span(parts).first(i));
  };
  // The folder that the deepest folder found in place is in, until it is flushed.
  std::optional<std::string> found_in;
  // All there already: the folder itself is the deepest one found.
  size_t first = 0;
  if (is_folder(fs, path) && !parts.empty()) {
    first = parts.size();
    if (parts.back().kind != PathComponent::Kind::Root) found_in = parent_of(parts.size() - 1);
  }
  for (size_t i = first; i < parts.size(); ++i) {
    if (parts[i].kind == PathComponent::Kind::Root) continue;
    const std::string prefix = join_components(std::span(parts).first(i + 1));
    FsStatus made = fs.make_dir(prefix, mode);
    if (!made.ok()) {
      if (made.error().code != EEXIST) return made.error();
      if (!is_folder(fs, prefix)) {
        // Nothing can be made below a file: answered as making the whole path would be.
        return i + 1 < parts.size() ? OsError{ENOTDIR} : made.error();
      }
      found_in = parent_of(i);
      continue;
    }
    // A folder found in place may be one that an earlier call made before the flush that
    // was to keep it failed. Such a call stopped there, so only the deepest folder found
    // can be one: the folder it is in is flushed, once, before anything is made below it.
    if (found_in) {
      if (FsStatus synced = fs.sync_dir(*found_in); !synced.ok()) return synced.error();
      found_in.reset();
    }
    // A new folder survives a power cut only once the folder it was made in is flushed;
    // before that, every file written into it could be lost with it.
    if (FsStatus synced = fs.sync_dir(parent_of(i)); !synced.ok()) return synced.error();
  }
  if (found_in) {
    if (FsStatus synced = fs.sync_dir(*found_in); !synced.ok()) return synced.error();
  }
  return {};
}

}  // namespace quillory
