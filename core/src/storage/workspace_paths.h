#pragma once

// Where each record lives in a workspace folder and how a path from outside is checked
// before anything is read or created: relative entity paths are parsed into a kind and an
// id, every path stays inside the canonical workspace root (no "..", no absolute path,
// and no symbolic link below the root is ever followed), folders are made one level at a
// time, and the leftovers of interrupted writes are known by their name.

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/uuid.h"
#include "model/entity_type.h"
#include "storage/file_system.h"

namespace quillory {

// What a relative entity path names: the kind, and the id for every kind but the profile.
struct EntityPath {
  EntityType type = EntityType::Profile;
  std::optional<Uuid> id;
  bool operator==(const EntityPath&) const = default;
};

// The kind stored in one of the nine entity folders.
struct EntityFolderKind {
  EntityType type = EntityType::Profile;
  std::string_view name;       // "relationship_type"
  std::string_view extension;  // "json" or "md", no dot
  bool operator==(const EntityFolderKind&) const = default;
};

// "people" -> person/md, ...; "profile" and every other name -> nothing.
std::optional<EntityFolderKind> entity_folder_kind(std::string_view folder_name);

// The workspace-relative file of a record: "people/<id>.md", "profile/profile.md", ...
std::string record_file_path(EntityType kind, const Uuid& id);

// "people/<canonical uuid>.md", "profile/profile.md", ...; validation errors otherwise.
Result<EntityPath> parse_entity_path(std::string_view relative_path);

// The bytes of the entity file at `relative_path` under the canonical `root`, opened
// without following a link in any component and refused beyond kMaxRecordFileBytes
// ("文件过大：…", corrupt_data).
Result<std::string> resolve_entity_path(FileSystem& fs, std::string_view root,
                                        std::string_view relative_path);
Result<std::string> resolve_entity_path(std::string_view root, std::string_view relative_path);

// Creates the folders of `folder` below `root` that are missing, one level at a time,
// checks that each one is a real folder (a link is refused, wherever it points), and
// answers the folder joined with `file_name`. The file itself is not touched.
Result<std::string> ensure_entity_folder(FileSystem& fs, std::string_view root,
                                         std::string_view folder, std::string_view file_name);
Result<std::string> ensure_entity_folder(std::string_view root, std::string_view folder,
                                         std::string_view file_name);

// Nothing when `path` lies inside `root` (by components), else a validation error with
// `message`.
Status ensure_inside_root(std::string_view root, std::string_view path, std::string_view message);

// A leftover of an interrupted atomic write: the file name starts with "." and contains
// ".tmp-".
bool is_temp_file_name(std::string_view path);

// The path relative to `root` (or whole, when outside it) with "/" between components, for
// messages and records. The root itself gives "".
std::string relative_slash_path(std::string_view root, std::string_view path);

}  // namespace quillory
