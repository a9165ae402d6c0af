#pragma once

// What the window's main frame may show: the program's own page and nothing else. Whatever
// asked for the address (a reload of the page, a frame that reached the top, a script), a
// response for the main frame is shown only when it is an address of the program's origin
// that the page document answers; an attachment, any other embedded file, `data:` and every
// other scheme are refused, so no file of the workspace can ever become the window.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillory {

// The percent-decoded path of an address of the program's origin ("quillory://app/a%20b?x"
// gives "/a b"); none for another origin, a broken escape or an escaped NUL.
std::optional<std::string> app_uri_path(std::string_view uri);

// Whether the main frame may show the response for `uri`: true only when the scheme handler
// answers it with the page document, that is, its path is no attachment path and resolves
// to the page among the embedded files (`is_asset_key`).
bool main_frame_may_show(std::string_view uri, const std::function<bool(std::string_view)>& is_asset_key);

// The line written to standard error when the window refuses an address: the address cut to
// a readable length, with anything but printable ASCII escaped.
std::string refusal_line(std::string_view what, std::string_view uri);

}  // namespace quillory
