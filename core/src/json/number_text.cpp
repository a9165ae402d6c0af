/*
 * Converts JSON number texts to binary integers and doubles with std::from_chars, and formats
 * doubles for messages. The integer readers accept only plain digit runs, with one optional '-'
 * for the signed reader, so fraction and exponent texts answer nothing and from_chars decides
 * overflow. For doubles, from_chars leaves the value unchanged when out of range, so
 * magnitude_overflows() decides from the decimal exponent whether the answer is infinity or zero.
 * float_display_text() starts from the shortest scientific form and places the point by hand.
 */
#include "json/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace quillory::json {
namespace {

bool all_digits(std::string_view text) {
  // Empty text is not a number, so "" and a lone "-" answer nothing.
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// For a text std::from_chars finds out of range: whether it is too large (else too small).
bool magnitude_overflows(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const size_t exp_at = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, exp_at);
  long long exponent = 0;
  if (exp_at != std::string_view::npos) {
    std::string_view digits = text.substr(exp_at + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    for (char c : digits) {
      // The exponent stops growing once it reaches 1e9, so a long run of exponent digits cannot
      // overflow long long.
      if (exponent < 1000000000) exponent = exponent * 10 + (c - '0');
    }
    if (negative) exponent = -exponent;
  }
  // Decimal position of the first significant digit relative to the point.
  const size_t point = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, point);
  const size_t first = whole.find_first_not_of('0');
  if (first != std::string_view::npos) {
    // whole.size() - first digits stand before the point. "1e400" gives 1 + 400 > 0, too large;
    // "123e-500" gives 3 - 500, too small.
    return static_cast<long long>(whole.size() - first) + exponent > 0;
  }
  if (point == std::string_view::npos) return false;
  const std::string_view fraction = mantissa.substr(point + 1);
  const size_t nonzero = fraction.find_first_not_of('0');
  if (nonzero == std::string_view::npos) return false;
  // With no nonzero whole digit, nonzero counts the leading fraction zeros: "-0.0001e400" has 3,
  // and -3 + 400 > 0 is still too large.
  return -static_cast<long long>(nonzero) + exponent > 0;
}

}  // namespace

std::optional<uint64_t> u64_from_number_text(std::string_view text) {
  if (!all_digits(text)) return std::nullopt;
  uint64_t value = 0;
  // Overflow shows as a from_chars error, so "18446744073709551616" answers nothing.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int64_t> i64_from_number_text(std::string_view text) {
  // The digit check skips one leading '-', which from_chars then reads itself; "-0" gives 0.
  const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
  if (!all_digits(digits)) return std::nullopt;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

double double_from_number_text(std::string_view text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  // The sign comes from the text and magnitude_overflows() picks infinity or zero, giving ±inf or
  // ±0.
  if (ec == std::errc::result_out_of_range) {
    const bool negative = !text.empty() && text.front() == '-';
    const double magnitude = magnitude_overflows(text) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
  }
  return value;
}

std::string float_display_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  // Without a precision, to_chars gives the shortest text that reads back the same: 123.456
  // becomes "1.23456e+02".
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (ec != std::errc()) return "0.0";
  // "-d.ddde±xx": split into sign, significant digits and decimal exponent.
  std::string_view sci(buffer, static_cast<size_t>(end - buffer));
  std::string out;
  if (sci.front() == '-') {
    out.push_back('-');
    sci.remove_prefix(1);
  }
  const size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  std::string_view exp_text = sci.substr(e + 1);
  if (exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
  // Zero of either sign has digits "0". The sign was already copied, so -0.0 shows as "-0.0".
  if (digits == "0") {
    out += "0.0";
    return out;
  }
  if (exponent < 0) {
    out += "0.";
    // For 1e-7 the exponent is -7, which puts six zeros after "0." before the digits.
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  // whole is the count of digits before the point. 100.0 is "1e+02", whole 3, so "1" is padded to
  // "100" and ".0" added; "123456" with whole 3 splits into 123.456.
  const size_t whole = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    out += digits;
    out.append(whole - digits.size(), '0');
    out += ".0";
  } else {
    out += digits.substr(0, whole);
    out.push_back('.');
    out += digits.substr(whole);
  }
  return out;
}

}  // namespace quillory::json
