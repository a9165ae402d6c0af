#pragma once

// The failure texts that payload decoding builds. Every decoder answers exactly one of
// these (or a field reader's own text), so the page can show it after the argument name.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace quillory::shapes {

inline constexpr std::string_view kInvalidNumber = "invalid number";

// "struct " + name: what a value that is neither object nor array was expected to be.
std::string struct_expectation(std::string_view type_name);
// "missing field `key`".
std::string missing_field_message(std::string_view key);
// "duplicate field `key`".
std::string duplicate_field_message(std::string_view key);
// "unknown field `key`, expected one of `a`, `b`, ...", the keys in declaration order.
std::string unknown_field_message(std::string_view key, std::span<const std::string_view> keys);
// "invalid length <position>, expected struct <name> with <count> elements" ("element"
// when the type has one field).
std::string too_short_message(size_t position, std::string_view type_name, size_t field_count);
// "invalid length <length>, expected fewer elements in array".
std::string too_long_message(size_t length);

}  // namespace quillory::shapes
