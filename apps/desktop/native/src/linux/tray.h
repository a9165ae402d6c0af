#pragma once

// The tray icon and its two-item menu: "显示羽笺" brings the window back (un-minimised and
// focused), "退出" ends the program with status 0. With no tray host on the desktop the
// icon simply does not appear.

#include <gtk/gtk.h>

#include <filesystem>
#include <string>

#include "base/result.h"

namespace quillory {

inline constexpr const char* kTrayShowLabel = "显示羽笺";
inline constexpr const char* kTrayQuitLabel = "退出";

// Builds the menu and the icon, then gives the icon its image from `icon_folder`. A
// failure before the icon exists leaves no icon; a failure to write the image leaves the
// icon without one. Either is returned as the error's text.
Result<void, std::string> setup_tray(GtkApplication* app, GtkWindow* main_window,
                                     const std::filesystem::path& icon_folder);

}  // namespace quillory
