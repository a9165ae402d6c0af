#pragma once

// The page's file inputs (an archive's upload, an avatar's picture) open the program's own
// chooser, titled and labelled in the page's language, in place of WebKit's, which speaks the
// system's. WebKit hands a view that WebDriver drives no chooser at all: WebDriver answers
// those itself.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "linux/desktop/page_state.h"

namespace quillory {

// For as long as `view` lives; `window` holds it, `page` tells the language.
void choose_files_as_programs(WebKitWebView* view, GtkWindow* window, const PageStateWatch& page);

}  // namespace quillory
