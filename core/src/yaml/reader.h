#pragma once

// Reads one YAML document into a YAML value. Plain scalars are typed by classify_plain();
// quoted and block scalars are strings; a tagged node becomes a tagged value. Refused with
// a reason ("<problem> at line L column C", both from 1, counted in the given text): a
// second document, a key repeated within one mapping, an integer that does not fit 64 bits,
// more than 127 levels of nesting (each collection and each tag is a level, as in the JSON
// form), an unknown alias, and aliases whose expansion would grow far beyond the text.
// An empty text, or one holding only comments, reads as null.

#include <string>
#include <string_view>

#include "base/result.h"
#include "yaml/value.h"

namespace quillory::yaml {

inline constexpr int kMaxDepth = 127;

Result<Value, std::string> read_document(std::string_view text);

}  // namespace quillory::yaml
