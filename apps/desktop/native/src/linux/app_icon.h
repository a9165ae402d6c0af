#pragma once

// The application's artwork, drawn in code: three connected person nodes in a triangle
// around a green centre, on an off-white ground. The window uses it as its icon; the tray
// needs it as a file on disk.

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
