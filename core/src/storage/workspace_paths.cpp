#include "storage/workspace_paths.h"

#include <algorithm>
#include <cerrno>
#include <span>
#include <vector>

#include "storage/file_limits.h"
#include "storage/path_components.h"
#include "storage/utf8_text.h"

namespace quillory {

namespace {

constexpr std::string_view kPathOutsideRoot = "实体路径越过工作区边界。";
constexpr std::string_view kFolderOutsideRoot = kFolderOutsideRootMessage;

CommandError validation(std::string_view message) {
  return CommandError::validation(std::string(message));
}

CommandError unavailable(std::string_view prefix, const OsError& error) {
  return CommandError::unavailable(std::string(prefix) + error.text());
}

// The text after the last "." of a file name; none when the only "." starts the name.
std::optional<std::string_view> file_extension(std::string_view name) {
  if (name == "..") return std::nullopt;
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::string_view file_stem(std::string_view name) {
  if (name == "..") return name;
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return name;
  return name.substr(0, dot);
}

}  // namespace

std::optional<EntityFolderKind> entity_folder_kind(std::string_view folder_name) {
  for (EntityType type : kAllEntityTypes) {
    if (type == EntityType::Profile) continue;
    if (entity_type_folder(type) == folder_name) {
      return EntityFolderKind{type, entity_type_name(type), entity_type_extension(type)};
    }
  }
  return std::nullopt;
}

std::string record_file_path(EntityType kind, const Uuid& id) {
  std::string path(entity_type_folder(kind));
  if (kind == EntityType::Profile) return path + "/profile.md";
  path += '/';
  path += id.to_string();
  path += '.';
  path += entity_type_extension(kind);
  return path;
}

Result<EntityPath> parse_entity_path(std::string_view relative_path) {
  std::vector<PathComponent> parts = path_components(relative_path);
  for (const PathComponent& part : parts) {
    if (part.kind != PathComponent::Kind::Normal) return validation(kPathOutsideRoot);
  }
  if (parts.size() != 2) return validation("实体路径必须位于已知实体目录中。");
  std::string_view folder = parts[0].text;
  std::string_view file_name = parts[1].text;
  if (!is_valid_utf8(folder)) return validation("实体目录名无效。");
  if (!is_valid_utf8(file_name)) return validation("实体文件名无效。");

  if (folder == "profile") {
    if (file_name != "profile.md") return validation("Profile 实体路径无效。");
    return EntityPath{EntityType::Profile, std::nullopt};
  }
  std::optional<EntityFolderKind> kind = entity_folder_kind(folder);
  if (!kind) return validation("实体路径不属于已知实体目录。");

  // The name is valid text as a whole, so its extension and stem are too.
  std::optional<std::string_view> extension = file_extension(file_name);
  if (!extension || *extension != kind->extension) {
    return validation("实体文件扩展名与目录不匹配。");
  }
  std::string_view stem = file_stem(file_name);
  Result<Uuid, std::string> id = Uuid::parse(stem);
  if (!id.ok()) return validation("实体文件名必须是 UUID。");
  if (id->to_string() != stem) return validation("实体文件名必须是规范 UUID。");
  return EntityPath{kind->type, id.value()};
}

Result<std::string> resolve_entity_path(FileSystem& fs, std::string_view root,
                                        std::string_view relative_path) {
  Result<EntityPath> parsed = parse_entity_path(relative_path);
  if (!parsed.ok()) return std::move(parsed).error();
  // The root is canonical; one that climbs with ".." names some other folder.
  for (const PathComponent& part : path_components(root)) {
    if (part.kind == PathComponent::Kind::ParentDir) return validation(kPathOutsideRoot);
  }
  // Opened below the root one plain name at a time: a link anywhere on the way, to
  // inside the root or out of it, is refused rather than followed.
  FsResult<std::string> bytes =
      fs.read_beneath(std::string(root), std::string(relative_path), kMaxRecordFileBytes);
  if (bytes.ok()) return std::move(bytes).value();
  const OsError& error = bytes.error();
  if (error.code == ELOOP || error.code == EXDEV) return validation(kPathOutsideRoot);
  if (error.code == EFBIG) return CommandError::corrupt(file_too_large_message(relative_path));
  if (error.is_not_found()) return unavailable("无法解析实体路径：", error);
  return unavailable("无法读取实体：", error);
}

Result<std::string> resolve_entity_path(std::string_view root, std::string_view relative_path) {
  return resolve_entity_path(default_file_system(), root, relative_path);
}

Result<FolderHandle, FolderWalkFailure> make_folders_below(FileSystem& fs, const FolderHandle& from,
                                                           std::string_view relative) {
  using Step = FolderWalkFailure::Step;
  FolderHandle current = from;
  std::string at;
  for (const PathComponent& part : path_components(relative)) {
    const std::string name(part.text);
    at = at.empty() ? name : at + "/" + name;
    auto failed = [&](Step step, const OsError& error) { return FolderWalkFailure{step, at, error}; };
    if (part.kind != PathComponent::Kind::Normal) return failed(Step::Examine, OsError{EXDEV});
    FsResult<FileStat> seen = fs.stat_at(current, name);
    if (!seen.ok() && seen.error().is_not_found()) {
      FsStatus made = fs.make_folder_at(current, name, 0777);
      // Another writer may have made it meanwhile; the checks below still apply to it.
      if (!made.ok() && made.error().code != EEXIST) return failed(Step::Make, made.error());
      seen = fs.stat_at(current, name);
    }
    if (!seen.ok()) return failed(Step::Examine, seen.error());
    if (seen->type == FileType::Symlink) return failed(Step::Link, OsError{ELOOP});
    if (seen->type != FileType::Directory) return failed(Step::NotFolder, OsError{EEXIST});
    // A folder found in place may be one an earlier try made before the flush that was to
    // keep it failed: the folder it is in is flushed whether it was made now or found.
    if (FsStatus synced = fs.sync_folder(current); !synced.ok()) {
      return failed(Step::Flush, synced.error());
    }
    FsResult<FolderHandle> opened = fs.open_folder_at(current, name);
    // A failure here means it was swapped since it was looked at.
    if (!opened.ok()) return failed(Step::Open, opened.error());
    current = std::move(opened).value();
  }
  return current;
}

Result<FolderHandle> ensure_entity_folder(FileSystem& fs, const FolderHandle& root,
                                          std::string_view relative) {
  // Checked before anything is created, so a refused path leaves no folder behind.
  for (const PathComponent& part : path_components(relative)) {
    if (part.kind != PathComponent::Kind::Normal) return validation(kFolderOutsideRoot);
  }
  Result<FolderHandle, FolderWalkFailure> walked = make_folders_below(fs, root, relative);
  if (walked.ok()) return std::move(walked).value();
  const FolderWalkFailure& failure = walked.error();
  const int code = failure.error.code;
  using Step = FolderWalkFailure::Step;
  switch (failure.step) {
    case Step::Make:
    case Step::Flush:
      return unavailable("无法创建实体目录：", failure.error);
    // A folder that is a link leads somewhere the reads below the root never go, so it is
    // refused wherever it points.
    case Step::Link:
      return validation(kFolderOutsideRoot);
    case Step::NotFolder:
      return validation("实体目录路径不是文件夹。");
    case Step::Examine:
    case Step::Open:
      break;
  }
  if (code == ELOOP || code == EXDEV) return validation(kFolderOutsideRoot);
  if (failure.step == Step::Open && code == ENOTDIR) return validation("实体目录路径不是文件夹。");
  return unavailable("无法检查实体目录：", failure.error);
}

Result<FolderHandle> open_workspace_root(FileSystem& fs, std::string_view root) {
  FsResult<FolderHandle> top = fs.open_folder(std::string(root), LinkPolicy::NoFollow);
  if (top.ok()) return std::move(top).value();
  if (top.error().code == ELOOP) return validation(kFolderOutsideRoot);
  return unavailable("无法检查实体目录：", top.error());
}

Result<std::string> ensure_entity_folder(FileSystem& fs, std::string_view root,
                                         std::string_view folder, std::string_view file_name) {
  if (!path_starts_with(folder, root)) return validation(kFolderOutsideRoot);
  std::optional<std::string> relative = path_below(root, folder);
  if (!relative) return validation(kFolderOutsideRoot);
  for (const PathComponent& part : path_components(*relative)) {
    if (part.kind != PathComponent::Kind::Normal) return validation(kFolderOutsideRoot);
  }
  Result<FolderHandle> top = open_workspace_root(fs, root);
  if (!top.ok()) return std::move(top).error();
  Result<FolderHandle> opened = ensure_entity_folder(fs, *top, *relative);
  if (!opened.ok()) return std::move(opened).error();
  return join_path(relative->empty() ? std::string(root) : join_path(root, *relative), file_name);
}

Result<std::string> ensure_entity_folder(std::string_view root, std::string_view folder,
                                         std::string_view file_name) {
  return ensure_entity_folder(default_file_system(), root, folder, file_name);
}

Status ensure_inside_root(std::string_view root, std::string_view path, std::string_view message) {
  if (path_starts_with(path, root)) return {};
  return validation(message);
}

bool is_temp_file_name(std::string_view path) {
  std::string_view name = path_file_name(path);
  if (name.empty() || !is_valid_utf8(name)) return false;
  if (name.front() != '.') return false;
  return name.find(".tmp-") != std::string_view::npos;
}

std::string relative_slash_path(std::string_view root, std::string_view path) {
  std::vector<PathComponent> parts = path_components(path);
  size_t first = 0;
  if (path_starts_with(path, root)) first = path_components(root).size();
  // A bad sequence never runs across a separator, so the whole path is replaced at once.
  return utf8_lossy(join_components(std::span(parts).subspan(std::min(first, parts.size()))));
}

}  // namespace quillory
