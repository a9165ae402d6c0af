#include "features/workspace/workspace_status_command.h"

#include <optional>
#include <utility>
#include <filesystem>

#include "features/workspace/entity_counts.h"
#include "json/reader.h"
#include "model/manifest.h"
#include "state/app_state.h"
#include "storage/file_limits.h"
#include "storage/utf8_text.h"
#include "workspace/workspace_service.h"

namespace quillory {

namespace {

// The connected manifest passed the whole check just now, so its id is there.
std::optional<std::string> manifest_workspace_id(FileSystem& fs, const std::string& root) {
  FsResult<std::string> text =
      fs.read_beneath(root, std::string(kManifestFileName), kMaxRecordFileBytes);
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
  Result<WorkspaceAvailability> seen = state.workspace().check_workspace_availability();
  if (seen.ok()) {
    status.configured = true;
    status.path = utf8_lossy(seen->root);
    // Connected but gone or no longer valid: said in the manifest check's own words, and
    // nothing of the folder is reported as if it were there.
    if (seen->unavailable) {
      status.last_error = seen->unavailable->message;
      return status;
    }
    status.available = true;
    status.workspace_id = manifest_workspace_id(state.file_system(), seen->root);
    // Counted from the listings kept for snapshots when the service keeps them current;
    // every folder listed again otherwise.
    std::optional<EntityCounts> kept = count_kept_entities(state.workspace());
    status.entity_counts =
        kept ? std::move(*kept) : count_workspace_entities(state.file_system(), seen->root);
    // A look of the folder watcher that failed; it went on watching.
    status.last_error = seen->watcher_failure;
    return status;
  }
  std::optional<std::filesystem::path> selected = state.selected_workspace_path();
  status.configured = selected.has_value();
  if (selected) status.path = utf8_lossy(selected->string());
  status.last_error = state.last_error();
  return status;
}

}  // namespace quillory
