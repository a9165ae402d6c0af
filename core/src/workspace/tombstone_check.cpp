#include "workspace/tombstone_check.h"

#include <optional>
#include <string>

#include "storage/path_components.h"
#include "workspace/tombstones.h"

namespace quillory {

Result<bool> entity_is_tombstoned(FileSystem& fs, std::string_view root, EntityType kind,
                                  const Uuid& id) {
  std::string_view kind_name = entity_type_name(kind);
  std::string tombstone_root = join_path(root, kTombstoneRootFolder);
  Result<std::optional<std::string>> top = resolve_tombstone_folder(fs, root, tombstone_root);
  if (!top.ok()) return std::move(top).error();
  if (!*top) return false;
  Result<std::optional<std::string>> folder =
      resolve_tombstone_folder(fs, root, join_path(tombstone_root, kind_name));
  if (!folder.ok()) return std::move(folder).error();
  if (!*folder) return false;

  std::string prefix = "无法确认 " + std::string(kind_name) + " 墓碑状态：";
  std::string path = join_path(**folder, id.to_string() + ".json");
  FsResult<FileStat> seen = fs.stat_beneath(std::string(root), *path_below(root, path));
  if (!seen.ok()) {
    if (seen.error().is_not_found()) return false;
    return CommandError::unavailable(prefix + seen.error().text());
  }
  // A folder or a link in the tombstone's place is damage, as the scan sees it.
  if (seen->type != FileType::Regular) {
    return CommandError::corrupt(prefix + "墓碑实体路径必须是文件。");
  }

  Result<Uuid> parsed = parse_tombstone_file(fs, root, path, kind_name);
  if (!parsed.ok()) {
    CommandError error = std::move(parsed).error();
    error.message = prefix + error.message;
    return error;
  }
  return *parsed == id;
}

}  // namespace quillory
