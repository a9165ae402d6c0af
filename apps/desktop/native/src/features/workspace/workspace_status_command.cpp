#include "features/workspace/workspace_status_command.h"

#include <optional>
#include <utility>

#include "features/workspace/entity_counts.h"
#include "json/reader.h"
#include "model/manifest.h"
#include "storage/path_components.h"
#include "storage/utf8_text.h"

namespace quillory {

namespace {

std::optional<std::string> manifest_workspace_id(FileSystem& fs, const std::string& root) {
  FsResult<std::string> text = fs.read_file(join_path(root, kManifestFileName), LinkPolicy::Follow);
  if (!text.ok()) return std::nullopt;
  Result<json::Value, std::string> manifest = json::parse_json_value(*text);
  if (!manifest.ok()) return std::nullopt;
  const json::Value* id = manifest->find("workspace_id");
  if (id == nullptr || !id->is_string()) return std::nullopt;
  return id->as_string();
}

}  // namespace

Result<std::string> connected_workspace_root(WorkspaceService& service) {
  return service.with_workspace_root(
      [](FileSystem&, const std::string& root) -> Result<std::string> { return root; });
}

Result<WorkspaceStatus> get_workspace_status(AppState& state) {
  WorkspaceStatus status;
  status.device_id = state.device_id();
  Result<std::string> root = connected_workspace_root(state.session());
  if (root.ok()) {
    status.configured = true;
    status.available = true;
    status.path = utf8_lossy(*root);
    status.workspace_id = manifest_workspace_id(state.file_system(), *root);
    status.entity_counts = count_workspace_entities(state.file_system(), *root);
    return status;
  }
  std::optional<std::filesystem::path> selected = state.selected_workspace_path();
  status.configured = selected.has_value();
  if (selected) status.path = utf8_lossy(selected->string());
  status.last_error = state.last_error();
  return status;
}

}  // namespace quillory
