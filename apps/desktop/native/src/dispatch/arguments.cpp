#include "dispatch/arguments.h"

#include "shapes/field_kinds.h"

namespace quillory {

ArgumentSlot look_up_argument(const InvokeArguments& arguments, std::string_view key) {
  if (std::holds_alternative<RawBytes>(arguments)) return {ArgumentSlot::State::Bytes, nullptr};
  const json::Value& value = std::get<json::Value>(arguments);
  // find() answers nothing for a value that is not an object.
  const json::Value* found = value.find(key);
  if (found == nullptr) return {ArgumentSlot::State::Absent, nullptr};
  return {ArgumentSlot::State::Present, found};
}

std::optional<std::string> read_argument(const json::Value& value, int64_t& out) {
  return shapes::kind::Int64::read(value, out);
}

std::optional<std::string> read_argument(const json::Value& value, std::string& out) {
  return shapes::kind::Text::read(value, out);
}

}  // namespace quillory
