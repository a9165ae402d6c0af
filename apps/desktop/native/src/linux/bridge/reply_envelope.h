#pragma once

// What the page's script receives for each call: {"ok":true,"value":…} or
// {"ok":false,"error":…}. The script resolves or rejects with exactly that value, so the
// page sees the error object or the plain text as the native side made it.

#include <string>
#include <string_view>

#include "dispatch/invocation.h"
#include "json/value.h"

namespace quillory {

std::string envelope_for(const InvokeAnswer& answer);
std::string value_envelope(const json::Value& value);
std::string refusal_envelope(std::string_view text);

}  // namespace quillory
