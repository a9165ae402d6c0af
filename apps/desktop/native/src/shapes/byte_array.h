#pragma once

// Byte arrays: a JSON array with one number 0..255 per byte. File uploads of up to 25 MiB
// arrive this way, so both readers fill the bytes directly: one walks a parsed array
// without copying anything per element, the other reads the array's JSON text without
// building a value per element at all.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace quillory::shapes {

// Not an array: the invalid-type text expecting "a sequence". An element that is no
// number: the invalid-type text expecting "u8". A number that is not 0..255 written in
// digits only: "invalid number". On failure `out` holds no meaningful content.
std::optional<std::string> read_byte_array(const json::Value& value, std::vector<uint8_t>& out);

// The same over the JSON text of the value, never building a value per element, whatever
// the text holds. Every failure (a fault of the JSON text included) reads exactly as
// parse_json_value() followed by read_byte_array() would report it.
std::optional<std::string> read_byte_array_text(std::string_view text, std::vector<uint8_t>& out);

// "[1,2,255]", "[]" when empty.
void write_byte_array(const std::vector<uint8_t>& bytes, std::string& out);

}  // namespace quillory::shapes
