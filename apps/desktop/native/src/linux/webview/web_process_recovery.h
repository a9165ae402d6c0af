#pragma once

// Brings the page back when the window's web process ends: a new web process loads the same
// address, or, when that would be the second time within a minute, the person is asked with
// a native message whose button reloads. Each end writes one line to standard error.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>

#include "linux/desktop/page_state.h"

namespace quillory {

// For as long as `view` lives; `window` holds it. The message speaks `page`'s language;
// `spacing`: see WebProcessRestarts.
void recover_from_web_process_ends(WebKitWebView* view, GtkWindow* window, const PageStateWatch& page,
                                   std::chrono::seconds spacing);

}  // namespace quillory
