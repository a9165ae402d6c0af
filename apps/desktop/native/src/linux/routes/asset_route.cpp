/*
 * Maps a request path to an embedded file key by trying the path, then the path plus ".html", then
 * its folder plus the index key, and otherwise the index page.
 */
#include "linux/routes/asset_route.h"

namespace quillory {

std::string resolve_asset_key(std::string_view path,
                              const std::function<bool(std::string_view)>& is_key) {
  std::string base = path.empty() ? std::string("/") : std::string(path);
  if (base.front() != '/') base.insert(base.begin(), '/');
  if (is_key(base)) return base;
  if (base.back() != '/') {
    std::string with_html = base + ".html";
    if (is_key(with_html)) return with_html;
  }
  // Trailing slashes are stripped, so "/docs/" gives "/docs/index.html", and "/" gives
  // "/index.html".
  std::string folder = base;
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  std::string with_index = folder + std::string(kIndexAssetKey);
  if (is_key(with_index)) return with_index;
  return std::string(kIndexAssetKey);
}

}  // namespace quillory
