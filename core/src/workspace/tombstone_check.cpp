#include "workspace/tombstone_check.h"

#include <optional>
#include <string>

#include "storage/path_components.h"
#include "workspace/tombstones.h"

namespace quillory {

Result<bool> entity_is_tombstoned(FileSystem& fs, const FolderHandle& root, EntityType kind,
                                  const Uuid& id) {
  std::string_view kind_name = entity_type_name(kind);
  // Each folder is opened from the one above without following a link, so the file looked
  // at is the one in the folder checked, whatever the root's path names meanwhile.
  Result<std::optional<FolderHandle>> top = open_tombstone_folder(fs, root, kTombstoneRootFolder);
  if (!top.ok()) return std::move(top).error();
  if (!*top) return false;
  Result<std::optional<FolderHandle>> folder = open_tombstone_folder(fs, **top, kind_name);
  if (!folder.ok()) return std::move(folder).error();
  if (!*folder) return false;

  std::string prefix = "无法确认 " + std::string(kind_name) + " 墓碑状态：";
  const std::string name = id.to_string() + ".json";
  FsResult<FileStat> seen = fs.stat_at(**folder, name);
  if (!seen.ok()) {
    if (seen.error().is_not_found()) return false;
    return CommandError::unavailable(prefix + seen.error().text());
  }
  // A folder or a link in the tombstone's place is damage, as the scan sees it.
  if (seen->type != FileType::Regular) {
    return CommandError::corrupt(prefix + "墓碑实体路径必须是文件。");
  }

  const std::string relative =
      join_path(join_path(kTombstoneRootFolder, kind_name), name);
  Result<Uuid> parsed = parse_tombstone_at(fs, **folder, name, kind_name, relative);
  if (!parsed.ok()) {
    CommandError error = std::move(parsed).error();
    error.message = prefix + error.message;
    return error;
  }
  return *parsed == id;
}

}  // namespace quillory
