#include "features/workspace/workspace_activation.h"

#include <utility>

#include "features/workspace/change_listener.h"
#include "features/workspace/entity_counts.h"
#include "features/workspace/workspace_events.h"
#include "features/workspace/workspace_selection.h"

namespace quillory {

MutationResult<WorkspaceStatus> connected_status(const AppState& state, std::string path,
                                                 std::string workspace_id, EntityCounts counts) {
  WorkspaceStatus status;
  status.configured = true;
  status.available = true;
  status.path = std::move(path);
  status.workspace_id = std::move(workspace_id);
  status.device_id = state.device_id();
  status.entity_counts = std::move(counts);
  MutationResult<WorkspaceStatus> result;
  result.data = std::move(status);
  return result;
}

Result<MutationResult<WorkspaceStatus>> activate_workspace(std::string path, AppState& state) {
  Result<std::filesystem::path, std::string> cache = state.cache_db_path();
  if (!cache.ok()) return CommandError::internal(cache.error());

  std::unique_lock activation = state.activation_lock();
  Result<ConnectedWorkspace> connected = state.session().connect_workspace(path, *cache);
  if (!connected.ok()) return std::move(connected).error();
  EntityCounts counts = count_workspace_entities(state.file_system(), path);
  Result<void, std::string> saved = save_workspace_selection(state, path);
  // Forwarding starts whatever the save gave: the workspace is open either way, and the
  // page must hear of its changes.
  connect_change_listener(state);
  activation.unlock();

  if (connected->replayed) announce_persistence(state, *connected->replayed);
  if (!saved.ok()) return CommandError::internal(saved.error());
  return connected_status(state, std::move(path), connected->workspace_id.to_string(),
                          std::move(counts));
}

void restore_selected_workspace(AppState& state) {
  std::optional<std::filesystem::path> selected = state.selected_workspace_path();
  if (!selected) return;
  Result<MutationResult<WorkspaceStatus>> restored = activate_workspace(selected->string(), state);
  if (!restored.ok()) state.set_last_error(std::move(restored).error().message);
}

}  // namespace quillory
