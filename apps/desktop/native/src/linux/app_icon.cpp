/*
 * Draws the application icon with cairo on a 32-unit grid scaled to the requested pixel size, then
 * copies it into a GdkPixbuf. write_tray_icon draws a 64-pixel copy, encodes it as PNG and stores
 * it in a private folder, whose path it returns. The drawing order matters: ground, then edges,
 * then node discs over the line ends, and the centre disc last.
 */
#include "linux/app_icon.h"

#include <cairo.h>
#include <gdk/gdk.h>

#include <array>
#include <cmath>

#include "linux/app_folders.h"

namespace quillory {
namespace {

void circle(cairo_t* cr, double x, double y, double r) {
  // Starting a new sub path keeps each circle from being joined by a line to the previous point.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

}  // namespace

GdkPixbuf* draw_app_icon(int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  // All coordinates below are in a 32-unit square. For size 64, s is 2, so the centre at (16,
  // 18.5) lands at pixel (32, 37).
  const double s = size / 32.0;
  cairo_scale(cr, s, s);

  cairo_set_source_rgb(cr, 0xF7 / 255.0, 0xF5 / 255.0, 0xEF / 255.0);
  cairo_paint(cr);

  const std::array<std::array<double, 2>, 3> nodes = {{{16, 6.5}, {6.5, 24.5}, {25.5, 24.5}}};
  const double cx = 16, cy = 18.5;
  cairo_set_source_rgb(cr, 0x2F / 255.0, 0x48 / 255.0, 0x58 / 255.0);
  cairo_set_line_width(cr, 1.6);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const auto& a = nodes[i];
    // The modulo wraps the last node back to the first. Three iterations therefore draw the
    // triangle's three sides plus one spoke from each node to the centre.
    const auto& b = nodes[(i + 1) % nodes.size()];
    cairo_move_to(cr, a[0], a[1]);
    cairo_line_to(cr, b[0], b[1]);
    cairo_move_to(cr, a[0], a[1]);
    cairo_line_to(cr, cx, cy);
  }
  // A single stroke draws all six segments, before the discs are filled over their ends.
  cairo_stroke(cr);
  for (const auto& n : nodes) circle(cr, n[0], n[1], 4.2);
  cairo_fill(cr);

  cairo_set_source_rgb(cr, 0x3F / 255.0, 0xA3 / 255.0, 0x4D / 255.0);
  circle(cr, cx, cy, 4.6);
  cairo_fill(cr);

  cairo_destroy(cr);
  // Copies the surface's pixels into a new pixbuf, so the surface can be destroyed right after.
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
  g_object_unref(icon);
  const auto file = folder / (std::string(kTrayIconName) + ".png");
  // Writing is skipped when encoding failed; in that case error holds the encoder's message.
  const bool written =
      encoded && g_file_set_contents(file.c_str(), buffer, static_cast<gssize>(size), &error);
  g_free(buffer);
  if (!written) {
    std::string message = "无法写入托盘图标：";
    // Falls back to the file path when no GError was set.
    message += error != nullptr ? error->message : file.string();
    if (error != nullptr) g_error_free(error);
    return message;
  }
  return folder;
}

}  // namespace quillory
