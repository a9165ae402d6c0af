#pragma once

// A pull reader over JSON text, for readers that take a record member by member while the
// text is read and report where they stopped. It shares the tokenizer of parse(), so its
// reasons and positions are the same.
//
// Calls mirror the grammar: peek() at the next byte, then begin_object()/next_key()/
// member_colon()/.../end_object(), or begin_array()/next_element()/.../end_array(), or one of
// the value readers. After any failure the cursor is spent.

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "json/reader.h"
#include "json/scanner.h"
#include "json/value.h"

namespace quillory::json {

class Cursor {
 public:
  using Step = Result<void, ParseError>;

  explicit Cursor(std::string_view text, const ReadOptions& options = {});

  // Skips blanks and answers the next byte without taking it; -1 at the end of the text.
  int peek();
  // The first byte of a value that must come next; at the end of the text the fault
  // "EOF while parsing a value".
  Result<int, ParseError> peek_value();

  // Enters the object or array whose bracket is next; the nesting limit is checked first.
  Step begin_object();
  Step begin_array();
  // The next member's key (true), or false when the closing brace is next (not taken).
  Result<bool, ParseError> next_key(std::string& key);
  // The colon between a key and its value.
  Step member_colon();
  // Whether another element follows (its value is next), or false before the closing bracket.
  Result<bool, ParseError> next_element();
  // Takes the closing brace or bracket; anything else there is a fault.
  Step end_object();
  Step end_array();

  // One whole value (nesting counted from here), objects as ReadOptions say.
  Result<Value, ParseError> parse_value();
  // Skips one whole value, checking it as parse_value() does.
  Step skip_value();
  // The same in memory that does not grow with the value: nothing is noted per element, so
  // a value of millions of elements (an upload's byte array) costs no more than a short one.
  Step pass_value();
  // A string value (the next byte must be '"').
  Result<std::string, ParseError> parse_string();
  // A number's text (the next byte must be '-' or a digit).
  Result<std::string, ParseError> parse_number_text();
  // The word null (the next byte must be 'n').
  Step parse_null();
  // The next value as far as a type fault must read it to describe it: a scalar whole; an
  // array or object not at all, answered as an empty one.
  Result<Value, ParseError> value_for_description();
  // Only blanks may remain.
  Step finish();

  // The count of bytes taken so far: with peek(), where the next value begins; after a
  // value, where it ended.
  size_t offset() const;

  // A fault at the current position: after what has been taken, or counting the next byte.
  ParseError error_here(std::string reason) const;
  ParseError error_at_next(std::string reason);

 private:
  ParseError fail() { return scanner_.take_error(); }

  const char* begin_;
  detail::Scanner scanner_;
  // Per open container: no member or element has been met yet.
  std::vector<bool> first_;
};

}  // namespace quillory::json
