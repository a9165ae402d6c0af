#pragma once

// Keeps the window on the program's own origin. Followed links to web, mail and telephone
// addresses go to the desktop's default handler, files the page offers are downloaded; no
// other window is ever opened.

#include <webkit2/webkit2.h>

namespace quillory {

void guard_navigation(WebKitWebView* view);

}  // namespace quillory
