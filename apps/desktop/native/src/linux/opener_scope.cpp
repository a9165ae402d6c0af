/*
 * Limits what may be opened to mail, phone and web addresses.
 */
#include "linux/opener_scope.h"

#include <array>

namespace quillory {

bool opener_allows(std::string_view url) {
  constexpr std::array<std::string_view, 4> kPrefixes = {"mailto:", "tel:", "http://", "https://"};
  for (std::string_view prefix : kPrefixes) {
    // The prefix match is exact and case-sensitive, and the bare prefix "https:" fails the size
    // test.
    if (url.size() > prefix.size() && url.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

std::string opener_refusal_text(std::string_view url) {
  return "Not allowed to open url " + std::string(url);
}

}  // namespace quillory
