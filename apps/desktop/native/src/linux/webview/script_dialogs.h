#pragma once

// The page's window.alert and window.confirm, shown as the program's own dialog: titled with
// the program's name, modal to the window, its buttons in the page's language, the answer
// given back to the page. The window's main loop keeps running while one waits. prompt and
// the leave-page question stay WebKit's own.
//
// Under automation WebKit's own dialogs stay, since WebDriver answers only those, unless the
// test reads the program's dialogs through the dialog log (dialog_log.h).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "linux/desktop/page_state.h"

namespace quillory {

// For as long as `view` lives; `window` holds it, `page` tells the language.
void show_script_dialogs_as_programs(WebKitWebView* view, GtkWindow* window, const PageStateWatch& page,
                                     bool automation);

}  // namespace quillory
