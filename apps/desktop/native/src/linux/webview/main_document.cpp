/*
 * Decides what the main frame may show. app_uri_path strips the program's origin, cuts off the
 * query and fragment and percent-decodes the rest. main_frame_may_show accepts only a decoded path
 * that is no attachment path and resolves to the index asset key. refusal_line formats a refused
 * address for standard error.
 */
#include "linux/webview/main_document.h"

#include "linux/routes/asset_route.h"
#include "linux/routes/attachment_route.h"
#include "linux/webview/navigation_rule.h"

namespace quillory {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> app_uri_path(std::string_view uri) {
  if (!is_app_uri(uri)) return std::nullopt;
  constexpr std::string_view kOrigin = "quillory://app";
  std::string_view rest = uri.substr(kOrigin.size());
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path.push_back(rest[i]);
      continue;
    }
    // Decoded as the scheme handler decodes it: a broken escape or a NUL names nothing.
    if (i + 2 >= rest.size()) return std::nullopt;
    const int high = hex_value(rest[i + 1]);
    const int low = hex_value(rest[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    // For example, "%2F" gives 2*16+15 = 47, a '/', so "attachments%2F<id>" is judged as
    // "/attachments/<id>".
    path.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return path;
}

bool main_frame_may_show(std::string_view uri, const std::function<bool(std::string_view)>& is_asset_key) {
  const std::optional<std::string> path = app_uri_path(uri);
  // The check runs on the decoded path, so an escaped spelling such as "%61ttachments" is caught
  // too.
  if (!path || is_attachment_path(*path)) return false;
  return resolve_asset_key(*path, is_asset_key) == kIndexAssetKey;
}

std::string refusal_line(std::string_view what, std::string_view uri) {
  constexpr size_t kShown = 160;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string line(what);
  // At most 160 bytes are shown, and each byte outside printable ASCII becomes three characters,
  // so the line stays bounded whatever the address's length.
  for (size_t i = 0; i < uri.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(uri[i]);
    if (c >= 0x20 && c < 0x7f) {
      line.push_back(static_cast<char>(c));
    } else {
      line += "%";
      line.push_back(kHex[c >> 4]);
      line.push_back(kHex[c & 0x0F]);
    }
  }
  if (uri.size() > kShown) line += "…";
  return line;
}

}  // namespace quillory
