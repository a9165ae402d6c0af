#pragma once

// The page names a record by a number, never by its UUID: a 53-bit integer made from the
// UUID, so that a JavaScript number holds it exactly. It is computed whenever it is needed
// and never stored.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/uuid.h"

namespace quillory {

// 2^53 - 1, the largest integer a double holds exactly.
inline constexpr int64_t kMaxNumericId = 9007199254740991;

// Bytes 1 to 7 of the UUID read big-endian, the top three bits of byte 1 cleared; 0 becomes
// 1, so every id lies in 1 ..= 2^53 - 1. Bytes 0 and 8 to 15 do not take part: two UUIDs
// that differ only there share a number.
int64_t numeric_id(const Uuid& id);

// The number of a stored reference (another record's UUID as text); none when the text
// does not read as a UUID.
std::optional<int64_t> reference_numeric_id(std::string_view text);

}  // namespace quillory
