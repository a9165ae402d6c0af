/*
 * Produces the error texts for reading typed values out of JSON and reads unsigned integers and
 * object fields strictly. describe_read_value renders a found value for messages, split into
 * floating point and integer for numbers. read_invalid_type wraps that description as "invalid
 * type: …, expected …", and read_type_fault attaches the same text to a cursor position.
 * read_fields matches object members to FieldSlot entries and marks each slot seen, so slots must
 * arrive with seen cleared.
 */
#include "model/strict_reading.h"

// envelope.h uses std::optional and std::array without including them.
#include <array>
#include <optional>

#include "json/number_text.h"
#include "model/envelope.h"

namespace quillory {
namespace {

std::string in_backquotes(std::string_view text) {
  std::string out = "`";
  out += text;
  out += '`';
  return out;
}

}  // namespace

std::string describe_read_value(const json::Value& value) {
  if (!value.is_number()) return describe_json_value(value);
  const std::string& text = value.number_text();
  // Float text is shown through its parsed double, not as written.
  if (json::is_float_text(text)) {
    return "floating point " + in_backquotes(json::float_display_text(json::double_from_number_text(text)));
  }
  // The value, not the text: minus zero is the integer 0.
  if (auto signed_value = json::i64_from_number_text(text)) {
    return "integer " + in_backquotes(std::to_string(*signed_value));
  }
  // Integer text outside the signed 64-bit range is shown exactly as written.
  return "integer " + in_backquotes(text);
}

std::string read_invalid_type(const json::Value& value, std::string_view expectation) {
  return "invalid type: " + describe_read_value(value) + ", expected " + std::string(expectation);
}

Result<uint64_t, std::string> read_unsigned(const json::Value& value, uint64_t max,
                                            std::string_view expectation) {
  // A number whose text counts as float text is a type fault, checked before any range check.
  if (!value.is_number() || json::is_float_text(value.number_text())) {
    return read_invalid_type(value, expectation);
  }
  const std::string& text = value.number_text();
  // An integer above max, say 256 with max 255, falls through to the invalid-value text.
  if (auto unsigned_value = json::u64_from_number_text(text); unsigned_value && *unsigned_value <= max) {
    return *unsigned_value;
  }
  // Minus zero fails the unsigned parse but reads as signed 0, so it is accepted as 0.
  if (auto signed_value = json::i64_from_number_text(text); signed_value && *signed_value == 0) {
    return uint64_t{0};  // minus zero
  }
  return "invalid value: " + describe_read_value(value) + ", expected " + std::string(expectation);
}

std::string unknown_variant_message(std::string_view found, std::span<const std::string_view> names) {
  std::string out = "unknown variant " + in_backquotes(found) + ", expected ";
  // Exactly two names are joined with "or"; any other count gives "one of" and a comma list, such
  // as "one of `a`, `b`, `c`".
  if (names.size() == 2) return out + in_backquotes(names[0]) + " or " + in_backquotes(names[1]);
  out += "one of ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += in_backquotes(names[i]);
  }
  return out;
}

json::ParseError read_type_fault(json::Cursor& cursor, std::string_view expectation) {
  auto found = cursor.value_for_description();
  // When the value cannot be described, the cursor's own parse error is returned in its place.
  if (!found.ok()) return std::move(found).error();
  return cursor.error_here(read_invalid_type(found.value(), expectation));
}

Fault read_fields(const json::Object& members, std::span<FieldSlot> slots) {
  for (const json::Member& member : members) {
    for (FieldSlot& slot : slots) {
      // Keys with no matching slot are skipped, and the break at the end stops after the first
      // slot with a given key.
      if (slot.key != member.key) continue;
      if (slot.seen) return duplicate_field_message(slot.key);
      slot.seen = true;
      if (Fault fault = slot.read(member.value)) return fault;
      break;
    }
  }
  // Missing fields are checked only after every member has been read, so duplicates and bad values
  // are reported first.
  for (const FieldSlot& slot : slots) {
    if (!slot.seen && !slot.optional) return missing_field_message(slot.key);
  }
  return std::nullopt;
}

std::string missing_field_message(std::string_view key) { return "missing field " + in_backquotes(key); }

std::string duplicate_field_message(std::string_view key) {
  return "duplicate field " + in_backquotes(key);
}

}  // namespace quillory
