#pragma once

// The addresses the page may hand to the desktop's default handler: mail, telephone and
// web addresses. Local files, custom schemes and everything else stay closed.

#include <string>
#include <string_view>

namespace quillory {

// True for "mailto:" with one plain address and nothing after it, for "tel:" with a number
// of digits and "+-()." alone, and for "http://…" and "https://…", compared exactly.
bool opener_allows(std::string_view url);

// The refusal of an address outside the scope.
std::string opener_refusal_text(std::string_view url);

}  // namespace quillory
