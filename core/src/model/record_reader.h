#pragma once

// The shared way of reading a record from a JSON value: an object by key, an array by
// position, anything else refused with the record's expectation.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "json/value.h"

namespace quillory {

struct RecordField {
  std::string_view key;
  // A field that may be left out of an object; the array form still needs it.
  bool optional = false;
  // Stores the field's value in the record, or answers the reason it cannot.
  std::function<std::optional<std::string>(const json::Value&)> read;
};

// `name` is the record's type name ("EntityEnvelope"). Object members are visited in the
// object's own order, so the faulty key met first wins; unknown keys are skipped; a key
// met twice is refused; the first missing field in declared order is reported.
std::optional<std::string> read_record(const json::Value& value, std::string_view name,
                                       std::span<const RecordField> fields);

// A field reader that stores what `reader` answers into `target`.
template <typename T, typename Reader>
std::function<std::optional<std::string>(const json::Value&)> store_into(T& target,
                                                                        Reader reader) {
  return [&target, reader](const json::Value& value) -> std::optional<std::string> {
    auto read = reader(value);
    if (!read.ok()) return std::move(read).error();
    target = std::move(read).value();
    return std::nullopt;
  };
}

// A field reader for a text field ("a string").
std::function<std::optional<std::string>(const json::Value&)> store_text_into(std::string& target);

}  // namespace quillory
