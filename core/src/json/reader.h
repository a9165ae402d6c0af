#pragma once

// The strict reader of JSON text (RFC 8259). Reasons and positions follow one convention
// throughout the program: "<reason> at line L column C", L from 1, C the count of bytes of
// line L read when the reader stopped (0 at the start of a line).

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"
#include "json/value.h"

namespace quillory::json {

inline constexpr int kMaxDepth = 127;

struct ReadOptions {
  // Sort each object by key bytes, a repeated key keeping its last value. Off: members in
  // text order, repeats kept (for readers that must see duplicates).
  bool sort_objects = true;
  // The input is raw bytes whose strings must be valid UTF-8.
  bool require_utf8 = true;
};

struct ParseError {
  std::string reason;  // "trailing characters", "EOF while parsing a value", ...
  size_t line = 0;
  size_t column = 0;
  std::string message() const;  // reason + " at line L column C"
};

// One value; only spaces, tabs, LF and CR may follow it; at most 127 levels of nesting.
Result<Value, ParseError> parse(std::string_view text, const ReadOptions& options = {});
// parse() with the error already formatted as its message.
Result<Value, std::string> parse_json_value(std::string_view text);

}  // namespace quillory::json
