#pragma once

// What the page is told about the platform once start-up is done: the desktop features are
// there, contact import from the system address book is not.

#include <string_view>

#include "json/value.h"

namespace quillory {

inline constexpr std::string_view kCapabilityChangedEvent = "capability-changed";

// {"contacts":false,"desktop":true}: a map that keeps its keys sorted.
json::Value capability_flags();

}  // namespace quillory
