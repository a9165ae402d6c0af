// An upload arrives as up to 128 MiB of JSON text, most of it the byte array. Reading it
// into a JSON value first would make one value per byte; instead the array is read straight
// into bytes and only the few other members become values.

#include <utility>
#include <vector>

#include "features/archives/archive_shapes.h"
#include "json/cursor.h"
#include "json/reader.h"
#include "shapes/byte_array.h"
#include "shapes/decode_messages.h"

namespace quillory {
namespace {

constexpr std::string_view kBytesKey = "bytes";
constexpr size_t kBytesPosition = 5;  // in the array form of the payload
constexpr size_t kFieldCount = 6;

// A member other than the byte array. No such field takes a list or an object, so one
// read as empty stands in for it: it is refused all the same, with the same words.
Result<json::Value, json::ParseError> small_value(json::Cursor& cursor) {
  const int c = cursor.peek();
  if (c == '[' || c == '{') {
    if (auto passed = cursor.pass_value(); !passed.ok()) return std::move(passed).error();
    return c == '[' ? json::Value(json::Array{}) : json::Value(json::Object{});
  }
  return cursor.parse_value();
}

// The text of the value at the cursor, checked and passed over.
Result<std::string_view, json::ParseError> value_text(json::Cursor& cursor, std::string_view text) {
  cursor.peek();
  const size_t start = cursor.offset();
  if (auto passed = cursor.pass_value(); !passed.ok()) return std::move(passed).error();
  return text.substr(start, cursor.offset() - start);
}

}  // namespace

std::optional<std::string> read_json_text(std::string_view text, UploadArchivePayload& out) {
  json::Cursor cursor(text);
  auto fault = [](const json::ParseError& error) { return std::optional<std::string>(error.message()); };
  Result<int, json::ParseError> first = cursor.peek_value();
  if (!first.ok()) return fault(first.error());
  if (first.value() != '{' && first.value() != '[') {
    // A plain value: short, and refused as a whole.
    Result<json::Value, std::string> parsed = json::parse_json_value(text);
    if (!parsed.ok()) return std::move(parsed).error();
    return read_json(parsed.value(), out);
  }

  std::optional<std::string_view> bytes_text;
  const bool as_object = first.value() == '{';
  json::Object members;
  json::Array elements;
  if (as_object) {
    if (auto opened = cursor.begin_object(); !opened.ok()) return fault(opened.error());
    std::string key;
    for (;;) {
      Result<bool, json::ParseError> more = cursor.next_key(key);
      if (!more.ok()) return fault(more.error());
      if (!more.value()) break;
      if (auto colon = cursor.member_colon(); !colon.ok()) return fault(colon.error());
      if (key == kBytesKey) {
        auto span = value_text(cursor, text);
        if (!span.ok()) return fault(span.error());
        bytes_text = span.value();
        continue;
      }
      auto value = small_value(cursor);
      if (!value.ok()) return fault(value.error());
      // A repeated key counts by its last appearance, as in every parsed object.
      std::erase_if(members, [&](const json::Member& m) { return m.key == key; });
      members.push_back({key, std::move(value).value()});
    }
    if (auto closed = cursor.end_object(); !closed.ok()) return fault(closed.error());
  } else {
    if (auto opened = cursor.begin_array(); !opened.ok()) return fault(opened.error());
    for (size_t position = 0;; ++position) {
      Result<bool, json::ParseError> more = cursor.next_element();
      if (!more.ok()) return fault(more.error());
      if (!more.value()) break;
      if (position == kBytesPosition) {
        auto span = value_text(cursor, text);
        if (!span.ok()) return fault(span.error());
        bytes_text = span.value();
        elements.emplace_back(json::Array{});
        continue;
      }
      auto value = small_value(cursor);
      if (!value.ok()) return fault(value.error());
      elements.push_back(std::move(value).value());
    }
    if (auto closed = cursor.end_array(); !closed.ok()) return fault(closed.error());
  }
  if (auto end = cursor.finish(); !end.ok()) return fault(end.error());

  std::vector<uint8_t> bytes;
  if (as_object) {
    // `bytes` is the first field in key order, so its fault is the one reported first.
    if (bytes_text) {
      if (auto failure = shapes::read_byte_array_text(*bytes_text, bytes)) return failure;
      members.push_back({std::string(kBytesKey), json::Value(json::Array{})});
    }
    if (auto failure = read_json(json::Value(std::move(members)), out)) return failure;
  } else {
    // Positions are read in order, the byte array last; surplus elements after it.
    const size_t count = elements.size();
    if (count > kFieldCount) elements.resize(kFieldCount);
    if (auto failure = read_json(json::Value(std::move(elements)), out)) return failure;
    if (bytes_text) {
      if (auto failure = shapes::read_byte_array_text(*bytes_text, bytes)) return failure;
    }
    if (count > kFieldCount) return shapes::too_long_message(count);
  }
  out.bytes = std::move(bytes);
  return std::nullopt;
}

}  // namespace quillory
