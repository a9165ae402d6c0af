/*
 * Turns a UUID, or its text, into a 53-bit record number.
 */
#include "records/numeric_id.h"

namespace quillory {

int64_t numeric_id(const Uuid& id) {
  uint64_t number = id.bytes[1] & 0x1fU;
  for (size_t i = 2; i <= 7; ++i) number = (number << 8) | id.bytes[i];
  // Five bits plus six bytes give 53 bits; zero becomes 1.
  return number == 0 ? 1 : static_cast<int64_t>(number);
}

std::optional<int64_t> reference_numeric_id(std::string_view text) {
  Result<Uuid, std::string> parsed = Uuid::parse(text);
  if (!parsed.ok()) return std::nullopt;
  return numeric_id(parsed.value());
}

}  // namespace quillory
