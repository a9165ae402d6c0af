#include "features/workspace/workspace_return.h"

#include <exception>
#include <thread>
#include <utility>

#include "features/workspace/workspace_activation.h"
#include "features/workspace/workspace_events.h"
#include "workspace/workspace_service.h"
#include "workspace/manifest_check.h"

namespace quillory {

bool await_selected_workspace(AppState& state, const std::filesystem::path& selected,
                              std::chrono::milliseconds beat,
                              const std::function<bool()>& keep_looking) {
  while (keep_looking()) {
    if (state.workspace().is_workspace_connected()) return false;
    std::optional<std::filesystem::path> chosen = state.selected_workspace_path();
    if (!chosen || *chosen != selected) return false;
    // The cheap look first: the manifest check opens nothing but the manifest.
    if (open_workspace_manifest(state.file_system(), selected.string()).ok()) {
      std::unique_lock activation = state.activation_lock();
      // Checked again under the lock: an open from the page meanwhile wins.
      if (state.workspace().is_workspace_connected()) return false;
      if (state.selected_workspace_path() != selected) return false;
      Result<MutationResult<WorkspaceStatus>> opened =
          activate_workspace_locked(selected.string(), state);
      activation.unlock();
      if (opened.ok()) {
        std::optional<std::shared_ptr<PageEvents>> events = state.page_events_slot().copy();
        if (events && *events) {
          (*events)->emit(kWorkspaceStatusChangedEvent,
                          workspace_status_change_payload(true, std::nullopt, selected.string()));
        }
        return true;
      }
      state.set_last_error(opened.error().message);
      if (!opened.error().retryable) return false;
    }
    std::this_thread::sleep_for(beat);
  }
  return false;
}

void start_awaiting_selected_workspace(AppState& state, std::filesystem::path selected) {
  try {
    std::thread([&state, selected = std::move(selected)] {
      try {
        await_selected_workspace(state, selected, state.watch_interval(), [] { return true; });
      } catch (...) {
        // Nothing may escape a detached thread; the page's retry still works.
      }
    }).detach();
  } catch (const std::exception&) {
    // No thread: the page's retry is the way back.
  }
}

}  // namespace quillory
