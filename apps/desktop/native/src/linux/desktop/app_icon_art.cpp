/*
 * Paints the icon on a 32-unit grid scaled to the requested size: a flat background, three nodes
 * joined as a triangle with a spoke from each to the centre, filled node discs, then a green
 * centre disc on top. draw_app_icon_surface wraps this in a new ARGB surface of its own.
 */
#include "linux/desktop/app_icon_art.h"

#include <array>
#include <cmath>

namespace quillory {
namespace {

void circle(cairo_t* cr, double x, double y, double r) {
  // Starting a new sub-path keeps each arc from being joined to the previous point by a straight
  // line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

}  // namespace

void paint_app_icon(cairo_t* cr, int size) {
  // Saved and restored around the scaling so the caller's transform and source are left as they
  // were.
  cairo_save(cr);
  // For size 64, s is 2, so the top node at (16, 6.5) lands at pixel (32, 13).
  const double s = size / 32.0;
  cairo_scale(cr, s, s);

  cairo_set_source_rgb(cr, 0xF7 / 255.0, 0xF5 / 255.0, 0xEF / 255.0);
  cairo_paint(cr);

  const std::array<std::array<double, 2>, 3> nodes = {{{16, 6.5}, {6.5, 24.5}, {25.5, 24.5}}};
  const double cx = 16, cy = 18.5;
  cairo_set_source_rgb(cr, 0x2F / 255.0, 0x48 / 255.0, 0x58 / 255.0);
  cairo_set_line_width(cr, 1.6);
  // Each pass draws the edge from node i to the next, wrapping from the last back to the first,
  // plus a spoke from node i to the centre; all are stroked at once.
  for (size_t i = 0; i < nodes.size(); ++i) {
    const auto& a = nodes[i];
    const auto& b = nodes[(i + 1) % nodes.size()];
    cairo_move_to(cr, a[0], a[1]);
    cairo_line_to(cr, b[0], b[1]);
    cairo_move_to(cr, a[0], a[1]);
    cairo_line_to(cr, cx, cy);
  }
  cairo_stroke(cr);
  // The discs are filled after the stroke so they cover the line ends meeting at each node.
  for (const auto& n : nodes) circle(cr, n[0], n[1], 4.2);
  cairo_fill(cr);

  cairo_set_source_rgb(cr, 0x3F / 255.0, 0xA3 / 255.0, 0x4D / 255.0);
  // Drawn last, the centre disc covers where the three spokes meet.
  circle(cr, cx, cy, 4.6);
  cairo_fill(cr);
  cairo_restore(cr);
}

cairo_surface_t* draw_app_icon_surface(int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  paint_app_icon(cr, size);
  cairo_destroy(cr);
  return surface;
}

}  // namespace quillory
