/*
 * Opens a workspace folder in two phases. activate_under_lock checks the cache path, connects,
 * counts records, saves the selection and starts change forwarding. answer then announces any
 * replayed writes, turns a failed save into the error and builds the status with the
 * unreadable-queue warning. activate_workspace holds the activation lock only for the first phase,
 * while activate_workspace_locked leaves the lock to its caller. restore_selected_workspace runs
 * activate_workspace on the remembered path.
 */
#include "features/workspace/workspace_activation.h"

#include <utility>

#include "features/workspace/change_listener.h"
#include "features/workspace/entity_counts.h"
#include "features/workspace/workspace_events.h"
#include "features/workspace/workspace_selection.h"
#include "workspace/workspace_service.h"

namespace quillory {

// Always marked configured and available, with the device id taken from the state; the result has
// no warnings until warn_of_unreadable_queue adds one.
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

void warn_of_unreadable_queue(const ConnectedWorkspace& connected,
                              MutationResult<WorkspaceStatus>& answer) {
  // Any number of unreadable rows gives a single warning, and none gives no warning.
  if (connected.unreadable.empty()) return;
  answer.warnings.push_back(MutationWarning{std::string(kUnreadableQueueWarningCode),
                                            std::string(kUnreadableQueueMessage)});
}

namespace {

struct Activated {
  ConnectedWorkspace connected;
  EntityCounts counts;
  Result<void, std::string> saved;
};

// Everything an activation does under the activation lock.
Result<Activated> activate_under_lock(const std::string& path, AppState& state) {
  // Checked before the connect, so a missing cache path returns before anything is connected.
  Result<std::filesystem::path, std::string> cache = state.cache_db_path();
  if (!cache.ok()) return CommandError::internal(cache.error());
  Result<ConnectedWorkspace> connected = state.workspace().connect_workspace(path, *cache);
  // A failed connect returns before the selection is saved or forwarding starts.
  if (!connected.ok()) return std::move(connected).error();
  // The connect's scan kept its folder listings: they answer without listing again.
  std::optional<EntityCounts> kept = count_kept_entities(state.workspace());
  // Counting through the file system is the fallback for when the service kept no listings.
  EntityCounts counts =
      kept ? std::move(*kept) : count_workspace_entities(state.file_system(), path);
  // The save's result is held rather than returned here, so the listener below is connected even
  // when the save fails.
  Result<void, std::string> saved = save_workspace_selection(state, path);
  // Forwarding starts whatever the save gave: the workspace is open either way, and the
  // page must hear of its changes.
  connect_change_listener(state);
  return Activated{std::move(connected).value(), std::move(counts), std::move(saved)};
}

Result<MutationResult<WorkspaceStatus>> answer(std::string path, AppState& state,
                                               Result<Activated> activated) {
  if (!activated.ok()) return std::move(activated).error();
  // Replayed writes are announced before the save is checked, so the page hears of them even when
  // the answer is the save's error.
  if (activated->connected.replayed) announce_persistence(state, *activated->connected.replayed);
  if (!activated->saved.ok()) return CommandError::internal(activated->saved.error());
  MutationResult<WorkspaceStatus> status =
      connected_status(state, std::move(path), activated->connected.workspace_id.to_string(),
                       std::move(activated->counts));
  warn_of_unreadable_queue(activated->connected, status);
  return status;
}

}  // namespace

Result<MutationResult<WorkspaceStatus>> activate_workspace_locked(std::string path, AppState& state) {
  Result<Activated> activated = activate_under_lock(path, state);
  return answer(std::move(path), state, std::move(activated));
}

Result<MutationResult<WorkspaceStatus>> activate_workspace(std::string path, AppState& state) {
  std::unique_lock activation = state.activation_lock();
  Result<Activated> activated = activate_under_lock(path, state);
  // Released before answering, so the announcement and the status are built outside the lock.
  activation.unlock();
  return answer(std::move(path), state, std::move(activated));
}

std::optional<CommandError> restore_selected_workspace(AppState& state) {
  std::optional<std::filesystem::path> selected = state.selected_workspace_path();
  if (!selected) return std::nullopt;
  Result<MutationResult<WorkspaceStatus>> restored = activate_workspace(selected->string(), state);
  if (restored.ok()) return std::nullopt;
  // The message becomes the last error that the status reports; the error is still returned to the
  // caller.
  state.set_last_error(restored.error().message);
  return std::move(restored).error();
}

}  // namespace quillory
