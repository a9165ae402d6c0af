/*
 * Implements the pull reader on one detail::Scanner. The scanner holds the read position, the
 * nesting count and the first fault, while Cursor adds only the text start, for offset(), and the
 * first_ stack. Each method begins with peek(), so blanks are skipped before any byte is judged.
 * begin_object() pushes a flag that next_key() or next_element() clears at the first member, and
 * end_object() or end_array() pops it, so opens and closes must pair in grammar order. Faults come
 * either from the scanner through fail() or from error_at_next(), whose column counts the
 * offending byte as parse() does.
 */
#include "json/cursor.h"

namespace quillory::json {

using detail::kEofList;
using detail::kEofObject;
using detail::kEofValue;
using detail::kExpectedColon;
using detail::kExpectedListEnd;
using detail::kExpectedObjectEnd;
using detail::kExpectedQuote;
using detail::kExpectedValue;
using detail::kTrailingCharacters;
using detail::kTrailingComma;

Cursor::Cursor(std::string_view text, const ReadOptions& options)
    : begin_(text.data()), scanner_(text, options) {}

// Bytes from the start of the text to the scanner's position, so blanks that a peek() skipped are
// counted.
size_t Cursor::offset() const { return static_cast<size_t>(scanner_.position() - begin_); }

int Cursor::peek() { return scanner_.skip_ws(); }

Result<int, ParseError> Cursor::peek_value() {
  const int c = peek();
  if (c == -1) return error_at_next(kEofValue);
  return c;
}

ParseError Cursor::error_here(std::string reason) const {
  return scanner_.error_at(scanner_.position(), std::move(reason));
}

ParseError Cursor::error_at_next(std::string reason) {
  // The column includes the byte that caused the fault unless the text has ended. In "{1:2}" the
  // position after '{' is 1 and '1' makes it column 2; at the end of "{" the column stays 1.
  const char* at = scanner_.position() + (scanner_.at_end() ? 0 : 1);
  return scanner_.error_at(at, std::move(reason));
}

Cursor::Step Cursor::begin_object() {
  peek();
  // enter() takes the bracket after the nesting check; when it fails, first_ is left unchanged.
  if (!scanner_.enter()) return fail();
  first_.push_back(true);
  return {};
}

// Shares begin_object()'s steps; objects and arrays differ only in which closing call and element
// call the reader uses.
Cursor::Step Cursor::begin_array() { return begin_object(); }

Result<bool, ParseError> Cursor::next_key(std::string& key) {
  int c = peek();
  if (c == -1) return error_at_next(kEofObject);
  if (c == '}') return false;
  // For the first member no comma may precede the key; '}' was handled above, so an empty object
  // answers false.
  if (first_.back()) {
    first_.back() = false;
    if (c != '"') return error_at_next(kExpectedQuote);
  } else if (c == ',') {
    scanner_.bump();
    c = peek();
    if (c == '}') return error_at_next(kTrailingComma);
    if (c == -1) return error_at_next(kEofValue);
    if (c != '"') return error_at_next(kExpectedQuote);
  } else {
    return error_at_next(kExpectedObjectEnd);
  }
  // Takes the opening quote; the scanner reads the body through the closing quote. key is cleared
  // first so a reused buffer holds only this key.
  scanner_.bump();
  key.clear();
  if (!scanner_.parse_string_body(key)) return fail();
  return true;
}

Cursor::Step Cursor::member_colon() {
  const int c = peek();
  if (c == ':') {
    scanner_.bump();
    return {};
  }
  return error_at_next(c == -1 ? kEofObject : kExpectedColon);
}

Result<bool, ParseError> Cursor::next_element() {
  int c = peek();
  if (c == -1) return error_at_next(kEofList);
  if (c == ']') return false;
  // The first element is not taken here: its value is the caller's next read, and a bad first byte
  // is reported by that read.
  if (first_.back()) {
    first_.back() = false;
    return true;
  }
  if (c != ',') return error_at_next(kExpectedListEnd);
  scanner_.bump();
  c = peek();
  // After the comma a ']' is a trailing comma, as in "[1,]" at column 4.
  if (c == ']') return error_at_next(kTrailingComma);
  if (c == -1) return error_at_next(kEofValue);
  return true;
}

Cursor::Step Cursor::end_object() {
  const int c = peek();
  if (c == '}') {
    scanner_.bump();
    // leave() and pop_back() run only once the bracket is taken, so a failed close keeps the
    // container open.
    scanner_.leave();
    first_.pop_back();
    return {};
  }
  // The comma is not taken, so the column counts the comma itself. A reader that stopped before
  // later members meets this.
  if (c == ',') return error_at_next(kTrailingComma);
  return error_at_next(c == -1 ? kEofObject : kTrailingCharacters);
}

Cursor::Step Cursor::end_array() {
  int c = peek();
  if (c == ']') {
    scanner_.bump();
    scanner_.leave();
    first_.pop_back();
    return {};
  }
  // Unlike end_object(), the comma is taken here: "[1,]" gives a trailing comma at column 4, and
  // "[1, 2]" gives trailing characters at column 5, counting the '2'.
  if (c == ',') {
    scanner_.bump();
    c = peek();
    return error_at_next(c == ']' ? kTrailingComma : kTrailingCharacters);
  }
  return error_at_next(c == -1 ? kEofList : kTrailingCharacters);
}

Result<Value, ParseError> Cursor::parse_value() {
  Value value;
  if (!scanner_.parse_value(value)) return fail();
  return value;
}

Cursor::Step Cursor::skip_value() {
  if (!scanner_.check_value()) return fail();
  return {};
}

// Walks the value with the cursor's own calls, recursing once per nesting level. begin_object()
// and begin_array() check the nesting limit before each level, which bounds the depth; each level
// keeps one key buffer, and strings and number texts are built and then dropped.
Cursor::Step Cursor::pass_value() {
  Result<int, ParseError> next = peek_value();
  if (!next.ok()) return std::move(next).error();
  const int c = next.value();
  if (c == '{') {
    if (Step opened = begin_object(); !opened.ok()) return opened;
    std::string key;
    for (;;) {
      Result<bool, ParseError> more = next_key(key);
      if (!more.ok()) return std::move(more).error();
      if (!more.value()) break;
      if (Step colon = member_colon(); !colon.ok()) return colon;
      if (Step value = pass_value(); !value.ok()) return value;
    }
    return end_object();
  }
  if (c == '[') {
    if (Step opened = begin_array(); !opened.ok()) return opened;
    for (;;) {
      Result<bool, ParseError> more = next_element();
      if (!more.ok()) return std::move(more).error();
      if (!more.value()) break;
      if (Step value = pass_value(); !value.ok()) return value;
    }
    return end_array();
  }
  if (c == '"') {
    Result<std::string, ParseError> text = parse_string();
    if (!text.ok()) return std::move(text).error();
    return {};
  }
  if (c == '-' || (c >= '0' && c <= '9')) {
    Result<std::string, ParseError> number = parse_number_text();
    if (!number.ok()) return std::move(number).error();
    return {};
  }
  // A word, or the fault of what stands there: one scalar at most on the tape.
  return skip_value();
}

Result<std::string, ParseError> Cursor::parse_string() {
  peek();
  // Precondition: the next byte is '"'; bump() takes it without looking.
  scanner_.bump();
  std::string text;
  if (!scanner_.parse_string_body(text)) return fail();
  return text;
}

Result<std::string, ParseError> Cursor::parse_number_text() {
  peek();
  const char* start = nullptr;
  // scan_number() sets start to the number's first byte, and the text runs to where the scanner
  // stopped.
  if (!scanner_.scan_number(&start)) return fail();
  return std::string(start, static_cast<size_t>(scanner_.position() - start));
}

Cursor::Step Cursor::parse_null() {
  peek();
  // Takes the 'n' unchecked, then parse_ident() requires the remaining "ull".
  scanner_.bump();
  if (!scanner_.parse_ident("ull")) return fail();
  return {};
}

Result<Value, ParseError> Cursor::value_for_description() {
  const int c = peek();
  switch (c) {
    case -1: return error_at_next(kEofValue);
    // Containers are answered empty and their bracket is not taken, so the position stays before
    // it: "  [1]" leaves it at 2.
    case '[': return Value(Array{});
    case '{': return Value(Object{});
    case 'n': case 't': case 'f': case '"': return parse_value();
    default: break;
  }
  // Only bytes that can start a scalar reach parse_value(); any other byte, such as ':', gives
  // "expected value" counting that byte.
  if (c == '-' || (c >= '0' && c <= '9')) return parse_value();
  return error_at_next(kExpectedValue);
}

Cursor::Step Cursor::finish() {
  if (peek() != -1) return error_at_next(kTrailingCharacters);
  return {};
}

}  // namespace quillory::json
