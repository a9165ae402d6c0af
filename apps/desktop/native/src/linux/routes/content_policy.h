#pragma once

// The content security policy sent with every response of the program's own origin: only
// the program's own scripts run, no plugins, no base address, no framing by others.

#include <string_view>

namespace quillory {

inline constexpr std::string_view kContentSecurityPolicy =
    "script-src 'self'; object-src 'none'; base-uri 'none'; frame-ancestors 'none'";

}  // namespace quillory
