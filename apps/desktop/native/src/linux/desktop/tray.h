#pragma once

// The tray icon and its two-item menu: "显示羽笺" brings the window back (un-minimised and
// focused), "退出" ends the program with status 0, asking first when the page holds unsaved
// text (close_guard.h). The labels follow the page's language. With no tray host on the
// desktop the icon simply does not appear.

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/result.h"
#include "linux/desktop/page_state.h"

namespace quillory {

struct TrayHooks {
  // What "退出" does.
  std::function<void()> quit;
  // Tells the labels' language; lives as long as the program.
  PageStateWatch* page = nullptr;
};

// Builds the menu and the icon, then gives the icon its image from `icon_folder`. A
// failure before the icon exists leaves no icon; a failure to write the image leaves the
// icon without one. Either is returned as the error's text.
Result<void, std::string> setup_tray(GtkWindow* main_window, TrayHooks hooks,
                                     const std::filesystem::path& icon_folder);

}  // namespace quillory
