/*
 * Defines the read and write functions of each built-in field kind. Each read first checks the
 * JSON type, answering invalid_type_message with the kind's expectation, then checks the text or
 * form and sets out only on success. Each write appends compact JSON to out. The unsigned kinds
 * share one template bounded by their type's maximum, integers are written with std::to_chars, and
 * both UUID kinds share one writer.
 */
#include "shapes/field_kinds.h"

#include <charconv>

#include "json/writer.h"
#include "shapes/byte_array.h"
#include "shapes/codec.h"
#include "shapes/decode_messages.h"
#include "shapes/integer_text.h"

namespace quillory::shapes::kind {
namespace {

template <class U>
std::optional<std::string> read_unsigned(const json::Value& value, U& out, const char* expectation) {
  // The type check comes first, so a string "1" gives the invalid-type text naming the
  // expectation, not "invalid number".
  if (!value.is_number()) return invalid_type_message(value, expectation);
  // U(~U(0)) is the largest value of U, such as 255 for uint8_t, passed as the bound. Text above
  // it, or text that is not digits only, gives "invalid number"; the cast below relies on the
  // parsed value being within that bound.
  const auto parsed = parse_unsigned_text(value.number_text(), static_cast<uint64_t>(U(~U(0))));
  if (!parsed) return std::string(kInvalidNumber);
  out = static_cast<U>(*parsed);
  return std::nullopt;
}

template <class I>
void write_integer(I value, std::string& out) {
  // 24 chars hold the longest 64-bit decimal, 20 characters for either "-9223372036854775808" or
  // the u64 maximum. to_chars writes no terminator, so only the text up to written.ptr is
  // appended.
  char buffer[24];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, written.ptr);
}

// Both UUID kinds write through here, so whichever form was read, the output is the text of
// to_string().
void write_uuid(const Uuid& value, std::string& out) {
  json::write_string(value.to_string(), out);
}

}  // namespace

std::optional<std::string> Text::read(const json::Value& value, std::string& out) {
  if (!value.is_string()) return invalid_type_message(value, "a string");
  out = value.as_string();
  return std::nullopt;
}

void Text::write(const std::string& value, std::string& out) { json::write_string(value, out); }

std::optional<std::string> Int64::read(const json::Value& value, int64_t& out) {
  if (!value.is_number()) return invalid_type_message(value, "i64");
  // parse_int64_text decides the accepted forms; the tests show it takes "-0" but refuses
  // fractions and exponents.
  const auto parsed = parse_int64_text(value.number_text());
  if (!parsed) return std::string(kInvalidNumber);
  out = *parsed;
  return std::nullopt;
}

void Int64::write(int64_t value, std::string& out) { write_integer(value, out); }

std::optional<std::string> UInt8::read(const json::Value& value, uint8_t& out) {
  return read_unsigned(value, out, "u8");
}

void UInt8::write(uint8_t value, std::string& out) {
  // Widened to unsigned before writing, so the byte is written as its decimal value, 0 to 255.
  write_integer(static_cast<unsigned>(value), out);
}

std::optional<std::string> UInt32::read(const json::Value& value, uint32_t& out) {
  return read_unsigned(value, out, "u32");
}

void UInt32::write(uint32_t value, std::string& out) { write_integer(value, out); }

std::optional<std::string> UInt64::read(const json::Value& value, uint64_t& out) {
  return read_unsigned(value, out, "u64");
}

void UInt64::write(uint64_t value, std::string& out) { write_integer(value, out); }

std::optional<std::string> Boolean::read(const json::Value& value, bool& out) {
  if (!value.is_bool()) return invalid_type_message(value, "a boolean");
  out = value.as_bool();
  return std::nullopt;
}

void Boolean::write(bool value, std::string& out) { out += value ? "true" : "false"; }

std::optional<std::string> CanonicalUuid::read(const json::Value& value, Uuid& out) {
  // canonical_uuid_from_value does both the type check and the canonical-form check, so its
  // failure text is passed on unchanged.
  auto read = canonical_uuid_from_value(value);
  if (!read.ok()) return std::move(read).error();
  out = read.value();
  return std::nullopt;
}

void CanonicalUuid::write(const Uuid& value, std::string& out) { write_uuid(value, out); }

std::optional<std::string> AnyFormUuid::read(const json::Value& value, Uuid& out) {
  if (!value.is_string()) return invalid_type_message(value, "a formatted UUID string");
  auto parsed = Uuid::parse(value.as_string());
  // The parser's reason follows a fixed prefix, which separates a refused text from a wrong JSON
  // type.
  if (!parsed.ok()) return "UUID parsing failed: " + parsed.error();
  out = parsed.value();
  return std::nullopt;
}

void AnyFormUuid::write(const Uuid& value, std::string& out) { write_uuid(value, out); }

std::optional<std::string> DateTime::read(const json::Value& value, Timestamp& out) {
  // The type check and the date-time parsing both happen in datetime_from_json_value, whose
  // failure text is passed on as it is.
  auto read = datetime_from_json_value(value);
  if (!read.ok()) return std::move(read).error();
  out = read.value();
  return std::nullopt;
}

void DateTime::write(const Timestamp& value, std::string& out) {
  json::write_string(value.to_rfc3339(), out);
}

std::optional<std::string> FreeJson::read(const json::Value& value, json::Value& out) {
  // Any value is taken, null included, so this read never fails.
  out = value;
  return std::nullopt;
}

// Writing sorts object keys, so the output may order members differently from the value that was
// read.
void FreeJson::write(const json::Value& value, std::string& out) { write_free_json(value, out); }

std::optional<std::string> Bytes::read(const json::Value& value, std::vector<uint8_t>& out) {
  // Byte arrays go through the shared byte-array reader, which fills out directly.
  return read_byte_array(value, out);
}

void Bytes::write(const std::vector<uint8_t>& value, std::string& out) {
  write_byte_array(value, out);
}

}  // namespace quillory::shapes::kind
