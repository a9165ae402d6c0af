/*
 * Reads and writes byte vectors in JSON form, as arrays of integers from 0 to 255. read_byte_array
 * works on an already parsed json::Value; read_byte_array_text works on raw text, first by a fast
 * scan for the plain case and, when that declines, by a streaming cursor that never builds a value
 * per element. Both report failure as a message and success as nullopt, and on failure out keeps
 * what was read before the failing element. write_byte_array emits the compact form with no
 * blanks.
 */
#include "shapes/byte_array.h"

#include "json/cursor.h"
#include "json/reader.h"
#include "model/envelope.h"
#include "shapes/decode_messages.h"
#include "shapes/integer_text.h"

namespace quillory::shapes {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A byte from a number's text; the short texts that make up nearly every upload are read
// without the general parser.
std::optional<uint8_t> byte_from_text(const std::string& text) {
  const size_t n = text.size();
  // Up to three characters: digits only, so "255" gives 255 while "256" and "-1" give nothing; no
  // sign, fraction or exponent passes this path.
  if (n >= 1 && n <= 3) {
    unsigned value = 0;
    for (const char c : text) {
      if (!is_digit(c)) return std::nullopt;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 255) return std::nullopt;
    return static_cast<uint8_t>(value);
  }
  // Four or more characters, and the empty text, go to parse_unsigned_text with 255 as its limit.
  const auto value = parse_unsigned_text(text, 255);
  if (!value) return std::nullopt;
  return static_cast<uint8_t>(*value);
}

// The plain case of the text reader: blanks, one array of byte literals in JSON number
// grammar, blanks. False means "not that plain case", never a verdict on the text.
bool read_plain_array(std::string_view text, std::vector<uint8_t>& out) {
  const char* p = text.data();
  const char* const end = p + text.size();
  auto skip_blanks = [&] {
    while (p < end && is_blank(*p)) ++p;
  };
  skip_blanks();
  if (p == end || *p != '[') return false;
  ++p;
  // out may be left partly filled when this returns false; read_byte_array_text clears it again
  // before the cursor path.
  out.clear();
  // One byte per four characters of text is only a guess for the reserve; "1,2," holds two entries
  // in four characters.
  out.reserve(text.size() / 4);
  skip_blanks();
  if (p < end && *p == ']') {
    ++p;
  } else {
    while (true) {
      skip_blanks();
      // A sign, fraction or other non-digit leaves the plain case, and the cursor path then judges
      // the text.
      if (p == end || !is_digit(*p)) return false;
      unsigned value = static_cast<unsigned>(*p - '0');
      const bool leading_zero = *p == '0';
      ++p;
      int digits = 1;
      while (p < end && is_digit(*p)) {
        // A leading zero followed by digits, such as 01, breaks JSON number grammar, and four
        // digits cannot be a byte; both fall back rather than fail.
        if (leading_zero || ++digits > 3) return false;
        value = value * 10 + static_cast<unsigned>(*p - '0');
        ++p;
      }
      // Three digits can reach 999; a value such as 300 falls back, so the general reader gives
      // the refusal.
      if (value > 255) return false;
      out.push_back(static_cast<uint8_t>(value));
      skip_blanks();
      // An unterminated array is left to the cursor path to report.
      if (p == end) return false;
      if (*p == ']') {
        ++p;
        break;
      }
      if (*p != ',') return false;
      ++p;
    }
  }
  skip_blanks();
  // Trailing text other than blanks makes this not the plain case.
  return p == end;
}

}  // namespace

std::optional<std::string> read_byte_array(const json::Value& value, std::vector<uint8_t>& out) {
  // Checked before out is touched, so a non-array leaves out as it was.
  if (!value.is_array()) return invalid_type_message(value, "a sequence");
  const json::Array& items = value.as_array();
  out.clear();
  out.reserve(items.size());
  for (const json::Value& item : items) {
    if (!item.is_number()) return invalid_type_message(item, "u8");
    const auto byte = byte_from_text(item.number_text());
    // The first number outside 0 to 255, or one that is not an integer, stops the read; out keeps
    // the bytes before it.
    if (!byte) return std::string(kInvalidNumber);
    out.push_back(*byte);
  }
  return std::nullopt;
}

std::optional<std::string> read_byte_array_text(std::string_view text, std::vector<uint8_t>& out) {
  if (read_plain_array(text, out)) return std::nullopt;
  // Element by element, never a value per element: an upload that is not plain may still
  // be 25 MiB long. A fault of the JSON text anywhere wins over a refused element, as it
  // does when the whole text is parsed first.
  out.clear();
  json::Cursor cursor(text);
  std::optional<std::string> refused;
  auto fault = [](const json::ParseError& error) { return std::optional<std::string>(error.message()); };
  Result<int, json::ParseError> first = cursor.peek_value();
  if (!first.ok()) return fault(first.error());
  // A non-array top level is still read to its end, so a syntax fault later in the text is
  // reported instead of the type message.
  if (first.value() != '[') {
    Result<json::Value, json::ParseError> described = cursor.value_for_description();
    if (!described.ok()) return fault(described.error());
    if (first.value() == '{') {
      if (auto passed = cursor.pass_value(); !passed.ok()) return fault(passed.error());
    }
    if (auto end = cursor.finish(); !end.ok()) return fault(end.error());
    return invalid_type_message(described.value(), "a sequence");
  }
  if (auto opened = cursor.begin_array(); !opened.ok()) return fault(opened.error());
  for (;;) {
    Result<bool, json::ParseError> more = cursor.next_element();
    if (!more.ok()) return fault(more.error());
    if (!more.value()) break;
    const int c = cursor.peek();
    // After the first refusal the rest is only skipped: the first refusal stays the answer while
    // the text is still checked to its end.
    if (refused) {
      if (auto passed = cursor.pass_value(); !passed.ok()) return fault(passed.error());
      continue;
    }
    // A leading minus still goes through number parsing, so -1 is refused as an invalid number,
    // not as the wrong type.
    if (c == '-' || is_digit(static_cast<char>(c))) {
      Result<std::string, json::ParseError> number = cursor.parse_number_text();
      if (!number.ok()) return fault(number.error());
      const std::optional<uint8_t> byte = byte_from_text(number.value());
      if (byte) {
        out.push_back(*byte);
      } else {
        // Bytes before the refusal stay in out; no later element is added.
        refused = std::string(kInvalidNumber);
      }
      continue;
    }
    Result<json::Value, json::ParseError> described = cursor.value_for_description();
    if (!described.ok()) return fault(described.error());
    if (c == '[' || c == '{') {
      if (auto passed = cursor.pass_value(); !passed.ok()) return fault(passed.error());
    }
    // Strings, booleans, null, arrays and objects all get the wrong-type message for u8.
    refused = invalid_type_message(described.value(), "u8");
  }
  if (auto closed = cursor.end_array(); !closed.ok()) return fault(closed.error());
  if (auto end = cursor.finish(); !end.ok()) return fault(end.error());
  // nullopt exactly when every element was a byte and the text was well formed.
  return refused;
}

// For example {1, 255} gives [1,255] and an empty vector gives []; the cast to unsigned makes each
// byte print as a number, not as a character.
void write_byte_array(const std::vector<uint8_t>& bytes, std::string& out) {
  out.push_back('[');
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out.push_back(',');
    out += std::to_string(static_cast<unsigned>(bytes[i]));
  }
  out.push_back(']');
}

}  // namespace quillory::shapes
