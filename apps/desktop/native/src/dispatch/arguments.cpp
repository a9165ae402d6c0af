#include "dispatch/arguments.h"

#include "json/cursor.h"
#include "shapes/field_kinds.h"

namespace quillory {

namespace {

// The text of the last member `key` of the object the text holds; absent for any other
// value. Other members are passed over without being built.
ArgumentSlot look_up_text(std::string_view text, std::string_view key) {
  ArgumentSlot slot;
  json::Cursor cursor(text);
  if (cursor.peek() != '{' || !cursor.begin_object().ok()) return slot;
  std::string member;
  for (;;) {
    auto more = cursor.next_key(member);
    if (!more.ok() || !more.value() || !cursor.member_colon().ok()) return slot;
    cursor.peek();
    const size_t start = cursor.offset();
    if (!cursor.pass_value().ok()) return {};
    if (member == key) {
      slot.state = ArgumentSlot::State::Text;
      slot.text = text.substr(start, cursor.offset() - start);
    }
  }
}

}  // namespace

ArgumentSlot look_up_argument(const InvokeArguments& arguments, std::string_view key) {
  if (std::holds_alternative<RawBytes>(arguments)) return {ArgumentSlot::State::Bytes, nullptr, {}};
  if (const auto* text = std::get_if<ArgumentsText>(&arguments)) return look_up_text(text->json, key);
  const json::Value& value = std::get<json::Value>(arguments);
  // find() answers nothing for a value that is not an object.
  const json::Value* found = value.find(key);
  if (found == nullptr) return {ArgumentSlot::State::Absent, nullptr, {}};
  return {ArgumentSlot::State::Present, found, {}};
}

std::optional<std::string> read_argument(const json::Value& value, int64_t& out) {
  return shapes::kind::Int64::read(value, out);
}

std::optional<std::string> read_argument(const json::Value& value, std::string& out) {
  return shapes::kind::Text::read(value, out);
}

}  // namespace quillory
