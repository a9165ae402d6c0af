#pragma once

// The program's one-time start-up work inside the running shell: the two application
// folders (a failure there stops the start), the tray, the page's events and the cache
// database's location in the application state, the re-opening of the remembered
// workspace, and last the announcement of the platform's capabilities to the page.

#include <gtk/gtk.h>

#include <filesystem>
#include <string>

#include "base/result.h"
#include "linux/desktop/app_folders.h"
#include "linux/threads/command_runner.h"
#include "linux/desktop/tray.h"
#include "linux/bridge/web_bridge.h"

namespace quillory {

class AppState;

inline constexpr std::string_view kTrayFailurePrefix = "系统托盘初始化失败：";
inline constexpr std::string_view kSetupFailurePrefix =
    "Failed to setup app: error encountered during setup hook: ";

// Resolves the data and configuration folders from the XDG homes and creates both.
Result<AppFolders, std::string> prepare_app_folders();

struct SetupContext {
  GtkApplication* app;
  GtkWindow* window;
  // The tray's "退出" and the language of its labels.
  TrayHooks tray;
  AppState& state;
  WebBridge& bridge;
  CommandRunner& runner;
  const AppFolders& folders;
};

// The steps after the folders: none of them can stop the start. The workspace is re-opened
// on the command worker, ahead of any command of the page, so that a long scan does not
// hold up the window; the capability announcement follows it.
void finish_setup(const SetupContext& context);

}  // namespace quillory
