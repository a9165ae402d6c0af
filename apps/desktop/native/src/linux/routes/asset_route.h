#pragma once

// Which embedded file answers a request path. The page changes its own address through
// the browser history (for example to "/graph?focus=…"), so after a reload such a path must
// still get the page document.

#include <functional>
#include <string>
#include <string_view>

namespace quillory {

inline constexpr std::string_view kIndexAssetKey = "/index.html";

// The key to serve for `path` (already percent-decoded, without query): the path itself,
// else the path with ".html" appended, else the path with "/index.html" appended, else
// "/index.html". An empty path is "/".
std::string resolve_asset_key(std::string_view path,
                              const std::function<bool(std::string_view)>& is_key);

}  // namespace quillory
