#pragma once

// The application's artwork, drawn in code with cairo alone: three connected person nodes in
// a triangle around a green centre, on an off-white ground. The window icon, the tray icon
// and the installed icon theme files are all drawn from here, so they never drift apart.

#include <cairo.h>

namespace quillory {

// Paints the icon over the whole of a `size` × `size` surface.
void paint_app_icon(cairo_t* cr, int size);

// A new square ARGB surface holding the icon (the caller destroys it).
cairo_surface_t* draw_app_icon_surface(int size);

}  // namespace quillory
