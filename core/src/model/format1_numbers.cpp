#include "model/format1_numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace quillory {
namespace {

constexpr std::string_view kSafeRange = "[-9007199254740991, 9007199254740991]：";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether a float text that does not fit a double is too small rather than too large:
// the decimal exponent of its first significant digit is negative. Exponents are
// clamped, which keeps the sign right however many digits the text holds.
bool magnitude_below_one(std::string_view text) {
  constexpr int64_t kClamp = int64_t{1} << 50;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  int64_t integer_digits = 0;
  int64_t leading = 0;  // power of ten of the first non-zero digit, once found
  bool found = false;
  int64_t fraction_index = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    if (!found && text[i] != '0') {
      found = true;
      leading = 0;
    } else if (found) {
      leading = std::min(leading + 1, kClamp);
    }
    integer_digits = std::min(integer_digits + 1, kClamp);
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && is_digit(text[i]); ++i) {
      fraction_index = std::min(fraction_index + 1, kClamp);
      if (!found && text[i] != '0') {
        found = true;
        leading = -fraction_index;
      }
    }
  }
  if (!found) return true;
  int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    for (; i < text.size() && is_digit(text[i]); ++i) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), kClamp);
    }
    if (negative) exponent = -exponent;
  }
  return leading + exponent < 0;
}

bool float_is_finite(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  double parsed = 0.0;
  const auto [ptr, ec] = std::from_chars(begin, end, parsed);
  if (ptr != end) return false;
  if (ec == std::errc()) return std::isfinite(parsed);
  // Out of range is reported for values too small as well; those round to zero.
  if (ec == std::errc::result_out_of_range) return magnitude_below_one(text);
  return false;
}

std::optional<std::string> check_integer(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  int64_t signed_value = 0;
  auto [signed_end, signed_ec] = std::from_chars(begin, end, signed_value);
  if (signed_ec == std::errc() && signed_end == end) {
    if (signed_value < -kMaxSafeInteger || signed_value > kMaxSafeInteger) {
      return format1_range_message(text);
    }
    return std::nullopt;
  }
  uint64_t unsigned_value = 0;
  auto [unsigned_end, unsigned_ec] = std::from_chars(begin, end, unsigned_value);
  if (unsigned_ec == std::errc() && unsigned_end == end) return format1_range_message(text);
  return format1_beyond_64_message(text);
}

// Most texts settle without conversion: in JSON grammar and without an exponent, an integer
// of at most 15 digits lies inside the safe range, and a decimal with at most 300 digits
// before the point is a finite double. Anything else takes the full check.
bool plainly_fits(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  if (p < end && *p == '-') ++p;
  const char* const digits = p;
  while (p < end && is_digit(*p)) ++p;
  const size_t whole = static_cast<size_t>(p - digits);
  if (whole == 0 || (whole > 1 && *digits == '0')) return false;
  if (p == end) return whole <= 15;
  if (*p != '.') return false;
  const char* const fraction = ++p;
  while (p < end && is_digit(*p)) ++p;
  return p == end && p != fraction && whole <= 300;
}

std::optional<std::string> check_number(std::string_view text) {
  if (plainly_fits(text)) return std::nullopt;
  if (json::is_float_text(text)) {
    if (float_is_finite(text)) return std::nullopt;
    return format1_not_finite_message(text);
  }
  return check_integer(text);
}

std::optional<std::string> check_object(const json::Object& object);

std::optional<std::string> check_value(const json::Value& value) {
  switch (value.type()) {
    case json::Type::Null:
    case json::Type::Bool:
    case json::Type::String:
      return std::nullopt;
    case json::Type::Number:
      return check_number(value.number_text());
    case json::Type::Array:
      for (const json::Value& element : value.as_array()) {
        if (auto failure = check_value(element)) return failure;
      }
      return std::nullopt;
    case json::Type::Object:
      return check_object(value.as_object());
  }
  return std::nullopt;
}

std::optional<std::string> check_object(const json::Object& object) {
  for (const json::Member& member : object) {
    if (auto failure = check_value(member.value)) return failure;
  }
  return std::nullopt;
}

// Whether every number inside plainly fits: the walk that settles nearly every value, without
// building an answer at each level. Only when it does not does the full walk look for the
// first failure.
bool all_plainly_fit(const json::Value& value) {
  switch (value.type()) {
    case json::Type::Number:
      return plainly_fits(value.number_text());
    case json::Type::Object:
      for (const json::Member& member : value.as_object()) {
        if (!member.value.is_string() && !all_plainly_fit(member.value)) return false;
      }
      return true;
    case json::Type::Array:
      for (const json::Value& element : value.as_array()) {
        if (!element.is_string() && !all_plainly_fit(element)) return false;
      }
      return true;
    default:
      return true;
  }
}

bool all_plainly_fit(const json::Object& object) {
  for (const json::Member& member : object) {
    if (!all_plainly_fit(member.value)) return false;
  }
  return true;
}

}  // namespace

std::string format1_range_message(std::string_view number_text) {
  std::string out = "Workspace Format 1 整数必须位于 ";
  out += kSafeRange;
  out += number_text;
  return out;
}

std::string format1_beyond_64_message(std::string_view number_text) {
  std::string out = "Workspace Format 1 整数超出安全整数范围：";
  out += number_text;
  return out;
}

std::string format1_not_finite_message(std::string_view number_text) {
  std::string out = "Workspace Format 1 浮点数必须是有限 IEEE-754 binary64 值：";
  out += number_text;
  return out;
}

std::optional<std::string> check_format1_numbers(const json::Value& value) {
  if (all_plainly_fit(value)) return std::nullopt;
  return check_value(value);
}

Status check_format1_value(const json::Value& value) {
  if (auto failure = check_format1_numbers(value)) return CommandError::corrupt(std::move(*failure));
  return {};
}

Status check_document_numbers(const EntityDocument& document) {
  if (document.envelope.revision > static_cast<uint64_t>(kMaxSafeInteger)) {
    return CommandError::validation(format1_range_message("revision"));
  }
  if (all_plainly_fit(document.fields)) return {};
  if (auto failure = check_object(document.fields)) {
    return CommandError::validation(std::move(*failure));
  }
  return {};
}

}  // namespace quillory
