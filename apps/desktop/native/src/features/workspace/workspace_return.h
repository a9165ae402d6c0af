#pragma once

// The remembered workspace that was out of reach at start (a disk not mounted yet, a
// synced folder not there yet, a manifest being restored) is looked for again on a slow
// beat and opened as soon as it is back, so that the "temporarily unavailable" screen
// notices its return without being asked.

#include <chrono>
#include <filesystem>
#include <functional>

#include "state/app_state.h"

namespace quillory {

// Looks at `selected` every `beat` while `keep_looking` answers true, and opens it (as the
// restore at start would) once its manifest check passes; the page is then told with
// "workspace-status-changed". Stops, answering false, once another workspace is open or
// another one is selected, or when opening it fails for a reason that waiting cannot mend
// (which becomes the last error). Answers true when it opened the workspace.
bool await_selected_workspace(AppState& state, const std::filesystem::path& selected,
                              std::chrono::milliseconds beat,
                              const std::function<bool()>& keep_looking);

// Runs await_selected_workspace on a thread of its own for as long as the program runs.
// `state` must outlive the program's threads.
void start_awaiting_selected_workspace(AppState& state, std::filesystem::path selected);

}  // namespace quillory
