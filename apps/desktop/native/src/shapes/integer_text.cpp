/*
 * Reads a JSON integer's digit text, refusing any non-digit or a value past the limit; the signed
 * reader strips one minus sign and allows a magnitude one past INT64_MAX.
 */
#include "shapes/integer_text.h"

namespace quillory::shapes {

std::optional<uint64_t> parse_unsigned_text(std::string_view text, uint64_t max) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    // The test value*10+digit <= max is done as value <= (max-digit)/10, so nothing overflows:
    // with max 255, value 25 and digit 6 the bound is 24, so 256 is refused.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<int64_t> parse_int64_text(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  constexpr uint64_t kMaxPositive = static_cast<uint64_t>(INT64_MAX);
  const auto magnitude = parse_unsigned_text(text, negative ? kMaxPositive + 1 : kMaxPositive);
  if (!magnitude) return std::nullopt;
  if (!negative) return static_cast<int64_t>(*magnitude);
  // Negating in unsigned arithmetic keeps INT64_MIN representable.
  return static_cast<int64_t>(0 - *magnitude);
}

}  // namespace quillory::shapes
