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

// A write refused because a folder it goes through is a link or lies outside the root.
inline constexpr std::string_view kFolderOutsideRootMessage = "实体目录越过工作区边界。";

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
// The same below an open root: `relative` is the folder's path below it ("people",
// "system/tombstones/person"), and the answer is the folder, open. Each folder is opened
// from the one above without following a link, so a folder swapped for a link at any
// moment is refused, and what is written through the answer lands in the folder that was
// checked. Each folder, made here or found in place (an earlier try may have made it and
// then failed to flush), is followed by a flush of the folder it is in, so the files
// written into it later cannot be lost with it in a power cut.
Result<FolderHandle> ensure_entity_folder(FileSystem& fs, const FolderHandle& root,
                                          std::string_view relative);

// Where make_folders_below stopped, and the system's error.
struct FolderWalkFailure {
  enum class Step : uint8_t {
    Examine,    // the name could not be looked at (EXDEV for a name that is no plain name)
    Make,       // the folder could not be made
    Link,       // a symbolic link stands there, which is never followed (ELOOP)
    NotFolder,  // something other than a folder stands there (EEXIST)
    Flush,      // the folder it is in could not be flushed
    Open,       // it could not be opened: swapped since it was looked at
  };
  Step step = Step::Examine;
  std::string at;  // the path below the start as far as the walk got, the failed name last
  OsError error;
  bool operator==(const FolderWalkFailure&) const = default;
};

// The walk of ensure_entity_folder below the open folder `from`, with the system's error
// for callers that word it themselves: each folder of `relative` is made when missing,
// must be a real folder (a link is never followed), is followed by a flush of the folder
// it is in, and is opened from the one above. Answers the last one, open.
Result<FolderHandle, FolderWalkFailure> make_folders_below(FileSystem& fs, const FolderHandle& from,
                                                           std::string_view relative);

// The canonical `root`, open for ensure_entity_folder: a root that is a link now is refused
// ("实体目录越过工作区边界。"), one that cannot be opened is "无法检查实体目录：…"
// (workspace_unavailable).
Result<FolderHandle> open_workspace_root(FileSystem& fs, std::string_view root);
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
