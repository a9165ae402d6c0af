/*
 * Types plain YAML scalars and writes floats back as text. classify_plain settles null and boolean
 * words, then tries an integer, then the special and decimal float forms, and falls back to a
 * string. A null Value pointer makes it only classify. append_float_text turns a double into its
 * shortest round-trip digits and lays them out in decimal or exponent form, with .nan and ±.inf
 * for values that are not finite.
 */
#include "yaml/scalar.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "json/number_text.h"

namespace quillory::yaml {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// e.g. 'f' in base 16 gives 15, while '8' in base 8 gives -1.
int digit_in_base(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

// TooWide is kept apart from NotInteger so that an out-of-range number is reported, not read as a
// string or a float.
enum class IntegerForm { NotInteger, Fits, TooWide };

// [+-] then decimal digits, or 0x/0o/0b and digits of that base.
IntegerForm parse_integer(std::string_view text, Value* value) {
  bool negative = false;
  std::string_view s = text;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // A lone sign is not an integer.
  if (s.empty()) return IntegerForm::NotInteger;
  int base = 10;
  // The size must be above 2, so "0x" alone stays decimal and fails on 'x'. Only lowercase
  // prefixes count, e.g. "0x1F" gives base 16 with digits "1F".
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'o' || s[1] == 'b')) {
    base = s[1] == 'x' ? 16 : s[1] == 'o' ? 8 : 2;
    s.remove_prefix(2);
  }
  uint64_t magnitude = 0;
  bool wide = false;
  for (char c : s) {
    int d = digit_in_base(c, base);
    if (d < 0) return IntegerForm::NotInteger;
    // magnitude*base + d fits only when magnitude ≤ (max − d)/base. The loop goes on after an
    // overflow, so a later non-digit still gives NotInteger rather than TooWide.
    if (magnitude > (std::numeric_limits<uint64_t>::max() - static_cast<uint64_t>(d)) / base) wide = true;
    magnitude = magnitude * base + static_cast<uint64_t>(d);
  }
  if (wide) return IntegerForm::TooWide;
  if (negative) {
    // INT64_MIN's magnitude, 2^63, is one more than INT64_MAX. It is mapped directly because
    // negating it as int64_t would overflow.
    constexpr uint64_t kMinMagnitude = static_cast<uint64_t>(INT64_MAX) + 1;
    if (magnitude > kMinMagnitude) return IntegerForm::TooWide;
    if (value) {
      *value = Value::integer(magnitude == kMinMagnitude ? INT64_MIN : -static_cast<int64_t>(magnitude));
    }
  } else if (value) {
    *value = Value::unsigned_integer(magnitude);
  }
  return IntegerForm::Fits;
}

std::optional<double> special_float(std::string_view text) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s == ".inf" || s == ".Inf" || s == ".INF") {
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  // .nan takes no sign: the sizes match only when no sign was stripped.
  if (s.size() == text.size() && (s == ".nan" || s == ".NaN" || s == ".NAN")) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return std::nullopt;
}

}  // namespace

// Needs a digit before or after the point, and at least one exponent digit after e. e.g. "1." and
// ".5" pass, "." and "1e" do not. The sign is applied after converting.
std::optional<double> parse_decimal_float(std::string_view text) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // Grammar first: the conversion alone would also take "inf", "nan" and hex forms.
  size_t i = 0;
  size_t whole = 0;
  size_t fraction = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++whole;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++fraction;
  }
  if (whole == 0 && fraction == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;

  // A result that overflows to infinity is refused, so the caller keeps the text as a string.
  // Underflow to 0 is kept.
  double result = json::double_from_number_text(s);
  if (!std::isfinite(result)) return std::nullopt;
  return negative ? -result : result;
}

// e.g. "0123" or "-007" is true, while "0" alone and "0x1" are false.
bool is_zero_padded_digits(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  if (text.size() < 2 || text[0] != '0') return false;
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

PlainType classify_plain(std::string_view text, Value* value) {
  if (text.empty()) {
    if (value) *value = Value();
    return PlainType::Null;
  }
  // Most frontmatter scalars are words: one look at the first byte settles them.
  char c = text[0];
  // '.' may start ".5" or ".inf".
  bool may_be_number = is_digit(c) || c == '+' || c == '-' || c == '.';
  if (!may_be_number && c != '~' && c != 'n' && c != 'N' && c != 't' && c != 'T' && c != 'f' &&
      c != 'F') {
    return PlainType::String;
  }
  if (text == "~" || text == "null" || text == "Null" || text == "NULL") {
    if (value) *value = Value();
    return PlainType::Null;
  }
  if (text == "true" || text == "True" || text == "TRUE") {
    if (value) *value = Value(true);
    return PlainType::Bool;
  }
  if (text == "false" || text == "False" || text == "FALSE") {
    if (value) *value = Value(false);
    return PlainType::Bool;
  }
  // Words beginning with n, t, f or ~ that are not null or boolean words end here.
  if (!may_be_number || is_zero_padded_digits(text)) return PlainType::String;
  // The integer is tried before any float, so "12" is an Integer and a too-wide integer is
  // reported as such.
  switch (parse_integer(text, value)) {
    case IntegerForm::Fits: return PlainType::Integer;
    case IntegerForm::TooWide: return PlainType::WideInteger;
    case IntegerForm::NotInteger: break;
  }
  // The special forms go first because parse_decimal_float's grammar refuses .inf and .nan.
  std::optional<double> d = special_float(text);
  if (!d) d = parse_decimal_float(text);
  if (!d) return PlainType::String;
  if (value) *value = Value(*d);
  return PlainType::Float;
}

void append_float_text(double value, std::string& out) {
  if (std::isnan(value)) {
    out += ".nan";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-.inf" : ".inf";
    return;
  }
  // The shortest digits that read back, "d.ddde±x"; laid out in decimals for exponents from
  // -5 to 15 and with an exponent beyond, as 0.0001, 100.0, 1e16 and 1.5e-7.
  char buf[64];
  // Scientific format without a precision gives the shortest digits that read back.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  (void)ec;  // 64 bytes hold every binary64 value in this form
  std::string_view sci(buf, static_cast<size_t>(end - buf));
  if (sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  size_t e = sci.find('e');
  // The mantissa loses its point, e.g. 1.5e-07 gives "15" with exponent -7, which the branch below
  // writes as 1.5e-7.
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::string_view exponent_text = sci.substr(e + 1);
  if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
  if (exponent < -5 || exponent > 15) {
    out += digits[0];
    if (digits.size() > 1) out.append(".").append(digits, 1);
    out += 'e';
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    // e.g. 1e-04 gives "0.", then three zeros, then "1": 0.0001.
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  } else if (digits.size() <= static_cast<size_t>(exponent) + 1) {
    // Integral values, e.g. 1e+02: digits "1" padded with two zeros, then ".0", gives 100.0.
    out += digits;
    out.append(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
    out += ".0";
  } else {
    // The point falls inside the digits, e.g. 1.2345e+01 gives "12", then ".", then "345".
    out.append(digits, 0, static_cast<size_t>(exponent) + 1).append(".").append(digits, static_cast<size_t>(exponent) + 1);
  }
}

std::string float_text(double value) {
  std::string out;
  append_float_text(value, out);
  return out;
}

}  // namespace quillory::yaml
