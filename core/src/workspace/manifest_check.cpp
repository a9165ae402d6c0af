#include "workspace/manifest_check.h"

#include <cerrno>
#include <optional>

#include "json/reader.h"
#include "model/format1_numbers.h"
#include "model/manifest.h"
#include "storage/file_limits.h"
#include "storage/path_components.h"

namespace quillory {

namespace {

CommandError unavailable(std::string_view prefix, const OsError& error) {
  return CommandError::unavailable(std::string(prefix) + error.text());
}

CommandError outside_root() { return CommandError::validation("工作区清单越过工作区边界。"); }

CommandError corrupt_manifest(std::string_view detail) {
  return CommandError::corrupt("工作区清单损坏：" + std::string(detail));
}

}  // namespace

Result<std::string> open_workspace_manifest(FileSystem& fs, std::string_view root_path) {
  Result<CheckedManifest> checked = check_workspace_manifest(fs, root_path);
  if (!checked.ok()) return std::move(checked).error();
  return std::move(checked->root);
}

Result<CheckedManifest> check_workspace_manifest(FileSystem& fs, std::string_view root_path) {
  FsResult<std::string> root = fs.canonicalize(std::string(root_path));
  if (!root.ok()) return unavailable("工作区不可访问：", root.error());

  // A folder that vanished or cannot be examined right after it resolved is unreachable,
  // not a wrong choice of path: it may be back on the next attempt.
  FsResult<FileStat> root_stat = fs.stat(*root);
  if (!root_stat.ok()) return unavailable("工作区不可访问：", root_stat.error());
  if (root_stat->type != FileType::Directory) {
    return CommandError::validation("工作区路径不是文件夹。");
  }

  // The manifest is looked at and read below the root without following a link: one
  // that is a link counts as leading out of the workspace, wherever it points.
  const std::string manifest_name(kManifestFileName);
  FsResult<FileStat> manifest_file = fs.stat_beneath(*root, manifest_name);
  if (!manifest_file.ok()) return unavailable("无法解析工作区清单：", manifest_file.error());
  if (manifest_file->type == FileType::Symlink) return outside_root();

  FsResult<std::string> bytes = fs.read_beneath(*root, manifest_name, kMaxRecordFileBytes);
  if (!bytes.ok()) {
    if (bytes.error().code == ELOOP) return outside_root();
    return unavailable("无法读取工作区清单：", bytes.error());
  }

  Result<json::Value, std::string> value = json::parse_json_value(*bytes);
  if (!value.ok()) return corrupt_manifest(value.error());
  if (std::optional<std::string> failure = check_format1_numbers(*value)) {
    return CommandError::corrupt(std::move(*failure));
  }
  Result<WorkspaceManifest, std::string> manifest =
      manifest_from_json_value(std::move(value).value());
  if (!manifest.ok()) return corrupt_manifest(manifest.error());
  if (manifest->format != kManifestFormat || manifest->format_version != 1) {
    return CommandError::validation("仅支持 Quillory Workspace Format 1。");
  }
  return CheckedManifest{std::move(root).value(), std::move(manifest).value()};
}

Result<std::string> open_workspace_manifest(std::string_view root_path) {
  return open_workspace_manifest(default_file_system(), root_path);
}

}  // namespace quillory
