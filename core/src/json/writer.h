#pragma once

// Compact and pretty (two-space) JSON text. Members are written in the object's own order;
// `sort_keys` writes every object sorted by key bytes instead (each key once, last wins).
// Text that is not valid UTF-8 is written with U+FFFD in place of each bad sequence, so the
// output is always valid JSON.

#include <string>

#include "json/value.h"

namespace quillory::json {

struct WriteOptions {
  bool pretty = false;
  bool sort_keys = false;
};

void write(const Value& value, std::string& out, const WriteOptions& options = {});
std::string to_compact(const Value& value);
std::string to_pretty(const Value& value);

// Appends a JSON string literal: \" \\ \b \t \n \f \r escaped, other controls as \u00xx
// (lowercase hex), everything else as UTF-8 (invalid sequences as U+FFFD).
void write_string(std::string_view text, std::string& out);

}  // namespace quillory::json
