#pragma once

// Taking a command's arguments out of a call, one key at a time. Keys match exactly and
// case-sensitively; keys the command does not know are ignored. Arguments that are not a
// JSON object have no keys at all. Raw bytes fail on the first argument a command asks for.
//
// The C++ type of a body's parameter decides how its argument is read:
//   int64_t                 required integer: digits with an optional minus sign, in range
//   std::string             required text
//   a record type T         required record, read by T's read_json (object or array)
//   std::optional<...>      the same, optional: an absent key or null gives none

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/result.h"
#include "dispatch/argument_errors.h"
#include "dispatch/invocation.h"
#include "json/reader.h"
#include "json/value.h"

namespace quillory {

enum class ArgKind : uint8_t { Integer, Text, Record };

// One argument of a command as the table lists it.
struct ArgSpec {
  std::string_view key;
  ArgKind kind = ArgKind::Integer;
  bool optional = false;
  std::string_view record_type;  // records only: "PersonPayload", ...
  bool operator==(const ArgSpec&) const = default;
};

// The name by which a record argument's type is listed; each record type of a command
// argument specialises it (next to the rows of the command that takes it).
template <class T>
struct RecordTypeName;

// Where a key stands in a call's arguments.
struct ArgumentSlot {
  enum class State : uint8_t { Absent, Bytes, Present, Text };
  State state = State::Absent;
  const json::Value* value = nullptr;  // Present only
  std::string_view text;               // Text only: the value's JSON text
};
ArgumentSlot look_up_argument(const InvokeArguments& arguments, std::string_view key);

// Readers of one present value; the detail of the mismatch on failure.
std::optional<std::string> read_argument(const json::Value& value, int64_t& out);
std::optional<std::string> read_argument(const json::Value& value, std::string& out);
template <class T>
std::optional<std::string> read_argument(const json::Value& value, T& out) {
  return read_json(value, out);
}

// The same over the value's JSON text: a type with a reader of its own text
// (read_json_text, found by argument-dependent lookup) reads it directly, any other
// through the parsed value.
template <class T>
std::optional<std::string> read_argument_text(std::string_view text, T& out) {
  if constexpr (requires { read_json_text(text, out); }) {
    return read_json_text(text, out);
  } else {
    Result<json::Value, std::string> value = json::parse_json_value(text);
    if (!value.ok()) return std::move(value).error();
    return read_argument(value.value(), out);
  }
}

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
  using inner = T;
};
}  // namespace detail

// The table's description of an argument of type T under `key`.
template <class T>
constexpr ArgSpec argument_spec(std::string_view key) {
  if constexpr (detail::IsOptional<T>::value) {
    ArgSpec arg_spec = argument_spec<typename detail::IsOptional<T>::inner>(key);
    arg_spec.optional = true;
    return arg_spec;
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return ArgSpec{key, ArgKind::Integer, false, {}};
  } else if constexpr (std::is_same_v<T, std::string>) {
    return ArgSpec{key, ArgKind::Text, false, {}};
  } else {
    return ArgSpec{key, ArgKind::Record, false, RecordTypeName<T>::value};
  }
}

// Why an argument was refused: the whole argument error text, ready to be the rejection.
struct ArgumentError {
  std::string text;
};

// Decodes the argument `key` of `command` as a T.
template <class T>
Result<T, ArgumentError> decode_argument(const InvokeArguments& arguments, std::string_view command,
                                       std::string_view key) {
  const ArgumentSlot slot = look_up_argument(arguments, key);
  if (slot.state == ArgumentSlot::State::Bytes) {
    return ArgumentError{argument_error_text(key, command, raw_bytes_detail(command, key))};
  }
  if constexpr (detail::IsOptional<T>::value) {
    if (slot.state == ArgumentSlot::State::Absent) return T{};
    if (slot.state == ArgumentSlot::State::Text ? slot.text == "null" : slot.value->is_null()) return T{};
    Result<typename detail::IsOptional<T>::inner, ArgumentError> inner =
        decode_argument<typename detail::IsOptional<T>::inner>(arguments, command, key);
    if (!inner.ok()) return std::move(inner).error();
    return T(std::move(inner).value());
  } else {
    if (slot.state == ArgumentSlot::State::Absent) {
      return ArgumentError{argument_error_text(key, command, missing_key_detail(command, key))};
    }
    T out{};
    if (std::optional<std::string> failure = slot.state == ArgumentSlot::State::Text
                                                  ? read_argument_text(slot.text, out)
                                                  : read_argument(*slot.value, out)) {
      return ArgumentError{argument_error_text(key, command, *failure)};
    }
    return out;
  }
}

}  // namespace quillory
