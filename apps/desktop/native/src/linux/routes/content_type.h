#pragma once

// The content type of an embedded file, chosen by its extension. WebKit refuses module
// scripts that do not come as JavaScript, so nothing is left to sniffing.

#include <string_view>

namespace quillory {

// "text/html", "text/javascript", "text/css", "image/png", ...; an unknown extension gives
// "application/octet-stream". The extension is compared without regard to case.
std::string_view content_type_for_path(std::string_view path);

}  // namespace quillory
