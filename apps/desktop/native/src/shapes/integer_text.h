#pragma once

// Integer readers over a JSON number's literal text. Only ASCII digits (and, for the
// signed reader, one leading minus sign) are taken: a fraction or an exponent refuses the
// number even when its value is whole, and a value outside the range is refused, never
// wrapped.

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillory::shapes {

// -9223372036854775808 ..= 9223372036854775807; "-0" is 0.
std::optional<int64_t> parse_int64_text(std::string_view text);
// 0 ..= max, digits only (a minus sign is refused, on 0 too).
std::optional<uint64_t> parse_unsigned_text(std::string_view text, uint64_t max);

}  // namespace quillory::shapes
