#pragma once

// Reads one YAML document into a YAML value. Plain scalars are typed by classify_plain();
// quoted and block scalars are strings; a tagged node becomes a tagged value. Refused with
// a reason ("<problem> at line L column C", both from 1, counted in the given text): a
// second document, a key repeated within one mapping, an integer that does not fit 64 bits,
// more than 127 levels of nesting (each collection and each tag is a level, as in the JSON
// form), an unknown alias, and a document whose expanded size, every alias expanded,
// would pass its budget ("aliases expand beyond the size limit" when an alias or anchor
// passes it, "document expands beyond the size limit" otherwise). The expanded size counts
// each scalar's and tag's bytes and, for each node, what a node costs in memory. The
// budget is kMaxExpandedBytes, or 64 KiB + 32 bytes per byte of text when that is less:
// no text costs more than a fixed amount to read, and a small one no more than in
// proportion to its size, however it nests its aliases.
// An empty text, or one holding only comments, reads as null.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "yaml/value.h"

namespace quillory::yaml {

inline constexpr int kMaxDepth = 127;
inline constexpr uint64_t kMaxExpandedBytes = uint64_t{8} << 20;

Result<Value, std::string> read_document(std::string_view text);

}  // namespace quillory::yaml
