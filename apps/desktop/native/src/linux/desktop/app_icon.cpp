/*
 * Turns the cairo-drawn artwork into images: a GdkPixbuf of any size for the window, and a
 * 64-pixel PNG written into a private folder for the tray, answering that folder or a message
 * saying why it could not be written.
 */
#include "linux/desktop/app_icon.h"

#include <gdk/gdk.h>

#include "linux/desktop/app_folders.h"
#include "linux/desktop/app_icon_art.h"

namespace quillory {

GdkPixbuf* draw_app_icon(int size) {
  cairo_surface_t* surface = draw_app_icon_surface(size);
  // The pixbuf holds its own copy of the pixels, so the surface can be destroyed right after.
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, size, size);
  cairo_surface_destroy(surface);
  return pixbuf;
}

Result<std::filesystem::path, std::string> write_tray_icon(const std::filesystem::path& folder) {
  auto created = create_private_folder(folder);
  if (!created.ok()) return std::move(created).error();
  GdkPixbuf* icon = draw_app_icon(64);
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  const bool encoded = gdk_pixbuf_save_to_buffer(icon, &buffer, &size, "png", &error, nullptr);
  // The image is released whether or not encoding succeeded; only the encoded buffer is needed
  // from here on.
  g_object_unref(icon);
  const auto file = folder / (std::string(kTrayIconName) + ".png");
  // If encoding failed, no file is written and `error` already holds the encoder's error.
  const bool written =
      encoded && g_file_set_contents(file.c_str(), buffer, static_cast<gssize>(size), &error);
  g_free(buffer);
  if (!written) {
    std::string message = "无法写入托盘图标：";
    // The GLib message is preferred; with none, the file's path stands in as the explanation.
    message += error != nullptr ? error->message : file.string();
    if (error != nullptr) g_error_free(error);
    return message;
  }
  return folder;
}

}  // namespace quillory
