#include "linux/webview/navigation_rule.h"

#include "linux/desktop/app_identity.h"
#include "linux/webview/opener_scope.h"

namespace quillory {

bool is_app_uri(std::string_view uri) {
  constexpr std::string_view kOrigin = "quillory://app";
  static_assert(kAppStartUri.substr(0, kOrigin.size()) == kOrigin);
  if (uri.substr(0, kOrigin.size()) != kOrigin) return false;
  if (uri.size() == kOrigin.size()) return true;
  const char next = uri[kOrigin.size()];
  return next == '/' || next == '?' || next == '#';
}

NavigationVerdict judge_navigation(std::string_view uri, bool user_initiated) {
  // Frames that the page writes itself; they inherit or lose the page's origin, never
  // gain another.
  if (is_app_uri(uri) || uri == "about:srcdoc") return NavigationVerdict::Allow;
  if (!user_initiated) return NavigationVerdict::Refuse;
  // A blob address names its creator's origin after the scheme; only the page's own files
  // are saved, never one that a frame of another origin made.
  constexpr std::string_view kBlob = "blob:";
  if (uri.substr(0, kBlob.size()) == kBlob && is_app_uri(uri.substr(kBlob.size()))) {
    return NavigationVerdict::Download;
  }
  if (opener_allows(uri)) return NavigationVerdict::OpenExternally;
  return NavigationVerdict::Refuse;
}

}  // namespace quillory
