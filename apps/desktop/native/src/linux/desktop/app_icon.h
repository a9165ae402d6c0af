#pragma once

// The application's artwork (linux/desktop/app_icon_art.h) as the window and the tray need it: an
// image for the window, a file on disk for the tray.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <filesystem>
#include <string>

#include "base/result.h"

namespace quillory {

inline constexpr const char* kTrayIconName = "com.quillory.desktop-tray";

// A new square RGBA image of the given size (the caller owns the reference).
GdkPixbuf* draw_app_icon(int size);

// Writes the icon as "<folder>/com.quillory.desktop-tray.png" (replacing an older copy in
// one step) and answers the folder, for use as an icon theme path.
Result<std::filesystem::path, std::string> write_tray_icon(const std::filesystem::path& folder);

}  // namespace quillory
