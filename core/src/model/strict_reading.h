#pragma once

// Pieces shared by the readers that take records straight from JSON text (the manifest
// read from its text, the queued operation): how a value met in the wrong place is
// described, and unsigned integer fields. Integers are described with their value and
// floats with their binary64 value ("integer `5`", "floating point `1.5`").

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "json/cursor.h"
#include "json/value.h"

namespace quillory {

// "integer `5`", "floating point `1.5`", else describe_json_value().
std::string describe_read_value(const json::Value& value);
// "invalid type: " + describe_read_value() + ", expected " + expectation.
std::string read_invalid_type(const json::Value& value, std::string_view expectation);
// A number value with an integer text from 0 to max. A fraction or exponent is an invalid
// type, a negative or larger integer an invalid value ("invalid value: integer `-1`,
// expected u32"); any other kind of value an invalid type.
Result<uint64_t, std::string> read_unsigned(const json::Value& value, uint64_t max,
                                            std::string_view expectation);

std::string missing_field_message(std::string_view key);    // "missing field `key`"
std::string duplicate_field_message(std::string_view key);  // "duplicate field `key`"
// "unknown variant `found`, expected `a` or `b`" (two names) or "..., expected one of `a`,
// `b`, `c`" (more).
std::string unknown_variant_message(std::string_view found, std::span<const std::string_view> names);

// The value at the cursor has the wrong kind: it is read as far as needed to describe it and
// the fault ("invalid type: ...") stands after what was read.
json::ParseError read_type_fault(json::Cursor& cursor, std::string_view expectation);

// A fault text, or nothing.
using Fault = std::optional<std::string>;

// One field of a record read from an object's members: its key and what stores its value.
struct FieldSlot {
  std::string_view key;
  std::function<Fault(const json::Value&)> read;
  bool seen = false;
  // A field a text may leave out: texts written before it existed have none.
  bool optional = false;
};

// Reads the slots from members in text order: a slot's key met twice is a fault, other keys
// are ignored, a failing read ends the reading, and afterwards the first slot never met, in
// declared order and not optional, is reported missing.
Fault read_fields(const json::Object& members, std::span<FieldSlot> slots);

}  // namespace quillory
