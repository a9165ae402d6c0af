/*
 * Builds the failure texts that payload decoders report, putting every key in backquotes and every
 * length or count in decimal digits.
 */
#include "shapes/decode_messages.h"

namespace quillory::shapes {
namespace {

// Joins prefix and key as prefix`key`; for example "missing field " and "id" give "missing field
// `id`".
std::string in_backquotes(std::string_view prefix, std::string_view key) {
  std::string out(prefix);
  out += '`';
  out += key;
  out += '`';
  return out;
}

}  // namespace

std::string struct_expectation(std::string_view type_name) {
  return "struct " + std::string(type_name);
}

std::string missing_field_message(std::string_view key) {
  return in_backquotes("missing field ", key);
}

std::string duplicate_field_message(std::string_view key) {
  return in_backquotes("duplicate field ", key);
}

// The keys follow in the order given, each in backquotes and separated by ", ". An empty list
// leaves the text ending in "expected one of " with nothing after it.
std::string unknown_field_message(std::string_view key, std::span<const std::string_view> keys) {
  std::string out = in_backquotes("unknown field ", key);
  out += ", expected one of ";
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) out += ", ";
    out += '`';
    out += keys[i];
    out += '`';
  }
  return out;
}

// For example, position 1, type "Org" and 2 fields give "invalid length 1, expected struct Org
// with 2 elements". Only a count of exactly 1 takes the singular, so 0 reads "0 elements".
std::string too_short_message(size_t position, std::string_view type_name, size_t field_count) {
  std::string out = "invalid length " + std::to_string(position) + ", expected " +
                    struct_expectation(type_name) + " with " + std::to_string(field_count);
  out += field_count == 1 ? " element" : " elements";
  return out;
}

std::string too_long_message(size_t length) {
  return "invalid length " + std::to_string(length) + ", expected fewer elements in array";
}

}  // namespace quillory::shapes
