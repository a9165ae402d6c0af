#pragma once

// Reading number texts (JSON number grammar) as binary values, for the readers that need
// a number's value rather than its text, and the float form their messages show.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillory::json {

// Integer texts only (no fraction or exponent); nothing when the value does not fit.
std::optional<uint64_t> u64_from_number_text(std::string_view text);
std::optional<int64_t> i64_from_number_text(std::string_view text);

// The nearest binary64 value; infinity when the text is too large, zero when too small.
double double_from_number_text(std::string_view text);

// Shortest text that reads back as the same value, without exponent, with ".0" added when
// it would otherwise look like an integer: 1.5, 100.0, 0.0001, -0.0, inf.
std::string float_display_text(double value);

}  // namespace quillory::json
