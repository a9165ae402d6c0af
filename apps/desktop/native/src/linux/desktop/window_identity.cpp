/*
 * Sets the GLib program name and the GDK program class both to the application identifier.
 */
#include "linux/desktop/window_identity.h"

#include <gdk/gdk.h>
#include <glib.h>

#include <string>

#include "linux/desktop/app_identity.h"

namespace quillory {

void set_window_identity() {
  const std::string id(kAppIdentifier);
  g_set_prgname(id.c_str());
  gdk_set_program_class(id.c_str());
}

}  // namespace quillory
