#pragma once

// How callers meet payload and view types without the shape engine. Every such type
// declares beside its struct, in the type's namespace:
//   std::optional<std::string> read_json(const json::Value& value, T& out);  // decodable
//   void write_json(const T& value, std::string& out);                       // writable
// and defines them in its .cpp from a shape (shapes/shape.h). read_json answers the one
// failure text, or nothing with every field of `out` set; after a failure `out` is not
// meaningful. The templates below find those functions by argument-dependent lookup.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "json/value.h"

namespace quillory {

// Bare-array results: the elements by their own writer, in order, "[]" when empty.
template <class T>
void write_json(const std::vector<T>& items, std::string& out) {
  out.push_back('[');
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.push_back(',');
    write_json(items[i], out);
  }
  out.push_back(']');
}

// Results that a body builds as a free JSON value: compact, the members of every object in
// byte order of their keys, whatever order they were inserted in.
void write_free_json(const json::Value& value, std::string& out);

// A payload type decoded from an argument's JSON value; never a partly decoded record.
template <class T>
Result<T, std::string> decode_json(const json::Value& value) {
  T out{};
  if (auto failure = read_json(value, out)) return std::move(*failure);
  return out;
}

// The compact JSON text of a result.
template <class T>
std::string to_json_text(const T& value) {
  std::string out;
  write_json(value, out);
  return out;
}

}  // namespace quillory
