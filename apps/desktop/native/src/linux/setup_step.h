#pragma once

// The program's one-time start-up work inside the running shell: the two application
// folders (a failure there stops the start), the tray, the cache database's location in
// the application state, and the announcement of the platform's capabilities to the page.

#include <gtk/gtk.h>

#include <filesystem>
#include <string>

#include "base/result.h"
#include "linux/app_folders.h"
#include "linux/web_bridge.h"
#include "state/app_state.h"

namespace quillory {

inline constexpr std::string_view kTrayFailurePrefix = "系统托盘初始化失败：";
inline constexpr std::string_view kSetupFailurePrefix =
    "Failed to setup app: error encountered during setup hook: ";

// Resolves the data and configuration folders from the XDG homes and creates both.
Result<AppFolders, std::string> prepare_app_folders();

struct SetupContext {
  GtkApplication* app;
  GtkWindow* window;
  AppState& state;
  WebBridge& bridge;
  const AppFolders& folders;
};

// The steps after the folders: none of them can stop the start.
void finish_setup(const SetupContext& context);

}  // namespace quillory
