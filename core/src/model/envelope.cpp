// envelope.h names std::optional and std::array without including their headers.
#include <array>
#include <optional>

#include "model/envelope.h"

#include <cstdio>

#include "json/utf8.h"
#include "json/writer.h"
#include "model/record_reader.h"

namespace quillory {
namespace {

// Unsigned decimal digits with an optional leading "+", no larger than `max`.
std::optional<uint64_t> parse_unsigned(std::string_view text, uint64_t max) {
  // The "+" is dropped before the empty check, so "+" alone is refused as empty; "-" is never
  // taken, so "-0" fails at the digit check.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // value * 10 + digit stays within max exactly when value <= (max - digit) / 10 in integer
    // division, so the test never overflows. With max 4294967295 and value 429496729, digit 5
    // passes since (max - 5) / 10 = 429496729, while digit 6 fails since (max - 6) / 10 =
    // 429496728.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

Result<uint64_t, std::string> unsigned_from_value(const json::Value& value, uint64_t max,
                                                  std::string_view expectation) {
  // The raw number text is read instead of a converted double, so "1.0", "1e0" and "-1" all end as
  // "invalid number", while a non-number gets the invalid-type text naming `expectation`.
  if (!value.is_number()) return invalid_type_message(value, expectation);
  if (auto parsed = parse_unsigned(value.number_text(), max)) return *parsed;
  return std::string("invalid number");
}

// One code point from UTF-8 text at `i`, advancing `i`; U+FFFD for a bad sequence, of
// which only the first byte is taken.
char32_t next_code_point(std::string_view text, size_t& i) {
  char32_t cp = 0;
  // decode gives the sequence length, 0 for an invalid one; stepping one byte then lets the next
  // byte start afresh, so "bad\xff" reads as "bad" followed by U+FFFD.
  const size_t length = json::utf8::decode(text, i, cp);
  if (length == 0) {
    ++i;
    return 0xFFFD;
  }
  i += length;
  return cp;
}

// Picks 1 to 4 bytes by range: the lead byte's high bits (0xC0, 0xE0, 0xF0) mark the length and
// each continuation byte carries six bits under 0x80. For U+00E9 that is 0xC0|3 = 0xC3, then
// 0x80|0x29 = 0xA9.
void append_utf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Characters that would be invisible or break the line of a message: controls and the
// common format characters.
bool is_unprintable(char32_t cp) {
  // C0 controls, DEL with the C1 controls, and the listed format characters; everything else,
  // including U+FFFD, is written out as UTF-8.
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xAD || cp == 0x61C ||
         cp == 0x180E || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB);
}

// The text in double quotes, escaped the way debug output shows strings.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = next_code_point(text, i);
    switch (cp) {
      case U'\0': out += "\\0"; break;
      case U'\t': out += "\\t"; break;
      case U'\r': out += "\\r"; break;
      case U'\n': out += "\\n"; break;
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      default:
        if (is_unprintable(cp)) {
          char buffer[16];
          std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(cp));
          out += buffer;
        } else {
          append_utf8(cp, out);
        }
    }
  }
  out += '"';
  return out;
}

// Value of each lowercase hex digit, 0xFF for every other byte: a table, because digits and
// letters alternate unpredictably.
constexpr std::array<uint8_t, 256> kLowerHex = [] {
  // Every entry starts at 0xFF, so only '0'–'9' and 'a'–'f' map below 16; uppercase hex digits
  // stay 0xFF and make the text non-canonical.
  std::array<uint8_t, 256> table{};
  table.fill(0xFF);
  for (int c = '0'; c <= '9'; ++c) table[static_cast<size_t>(c)] = static_cast<uint8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) table[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'a' + 10);
  return table;
}();

// Canonical text (36 characters, lowercase, hyphens at 8, 13, 18, 23) read without the
// general parser's detours; nothing for any other text. Every identifier of every file
// passes here, so it matters.
std::optional<Uuid> read_canonical_uuid(std::string_view text) {
  // Length and hyphen positions are checked first; the table then refuses any other byte in the 32
  // digit positions.
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' ||
      text[23] != '-') {
    return std::nullopt;
  }
  // Where each byte's two digits start.
  static constexpr size_t kAt[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
  Uuid id;
  // Rather than branching per digit, every nibble value is ORed into `bad`; valid digits are at
  // most 0x0F, so any 0xFF entry sets the high bits tested after the loop, and the bytes already
  // written to `id` are then dropped.
  unsigned bad = 0;
  for (size_t i = 0; i < 16; ++i) {
    const unsigned hi = kLowerHex[static_cast<unsigned char>(text[kAt[i]])];
    const unsigned lo = kLowerHex[static_cast<unsigned char>(text[kAt[i] + 1])];
    bad |= hi | lo;
    id.bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  if (bad & 0xF0) return std::nullopt;
  return id;
}

}  // namespace

json::Value envelope_to_json_object(const EntityEnvelope& envelope) {
  json::Object object;
  // Numbers are built from their decimal text, and the members are pushed in declared order and
  // then sorted, giving id, revision, schema_version, type, updated_at, updated_by.
  object.push_back({"schema_version", json::Value::number(std::to_string(envelope.schema_version))});
  object.push_back({"type", json::Value(envelope.type)});
  object.push_back({"id", json::Value(envelope.id.to_string())});
  object.push_back({"revision", json::Value::number(std::to_string(envelope.revision))});
  object.push_back({"updated_at", json::Value(envelope.updated_at.to_rfc3339())});
  object.push_back({"updated_by", json::Value(envelope.updated_by.to_string())});
  json::sort_members(object);
  return json::Value(std::move(object));
}

// Writes the text directly without building a json::Value, appending to whatever `out` already
// holds; the string values go through json::write_string for escaping.
void write_envelope_json(const EntityEnvelope& envelope, std::string& out) {
  out += "{\"schema_version\":";
  out += std::to_string(envelope.schema_version);
  out += ",\"type\":";
  json::write_string(envelope.type, out);
  out += ",\"id\":";
  json::write_string(envelope.id.to_string(), out);
  out += ",\"revision\":";
  out += std::to_string(envelope.revision);
  out += ",\"updated_at\":";
  json::write_string(envelope.updated_at.to_rfc3339(), out);
  out += ",\"updated_by\":";
  json::write_string(envelope.updated_by.to_string(), out);
  out += '}';
}

Result<EntityEnvelope, std::string> envelope_from_json_value(json::Value value) {
  EntityEnvelope envelope;
  // Each entry binds a key to a reader that stores into `envelope`. The array form takes values in
  // this order, and missing keys are reported in this order, so type is named before revision.
  const RecordField fields[] = {
      {"schema_version", false, store_into(envelope.schema_version, u32_from_json_value)},
      {"type", false, store_text_into(envelope.type)},
      {"id", false, store_into(envelope.id, canonical_uuid_from_value)},
      {"revision", false, store_into(envelope.revision, u64_from_json_value)},
      {"updated_at", false, store_into(envelope.updated_at, datetime_from_json_value)},
      {"updated_by", false, store_into(envelope.updated_by, canonical_uuid_from_value)},
  };
  // The envelope is returned only when read_record reports no failure; otherwise its error text is
  // passed on unchanged.
  if (auto failure = read_record(value, "EntityEnvelope", fields)) return std::move(*failure);
  return envelope;
}

Result<uint32_t, std::string> u32_from_json_value(const json::Value& value) {
  // The parse is already bounded by UINT32_MAX, so the cast cannot truncate.
  auto read = unsigned_from_value(value, UINT32_MAX, "u32");
  if (!read.ok()) return std::move(read).error();
  return static_cast<uint32_t>(read.value());
}

Result<uint64_t, std::string> u64_from_json_value(const json::Value& value) {
  return unsigned_from_value(value, UINT64_MAX, "u64");
}

Result<Timestamp, std::string> datetime_from_json_value(const json::Value& value) {
  if (!value.is_string()) {
    return invalid_type_message(value, "an RFC 3339 formatted date and time string");
  }
  // Only strings reach the parser; its result and its error text pass through unchanged.
  return Timestamp::parse_rfc3339(value.as_string());
}

Result<Uuid, std::string> canonical_uuid_from_value(const json::Value& value) {
  if (!value.is_string()) return invalid_type_message(value, "a string");
  if (auto canonical = read_canonical_uuid(value.as_string())) return *canonical;
  // Not in canonical form: the general parser words the fault.
  return Uuid::parse_canonical(value.as_string());
}

Result<std::optional<Uuid>, std::string> optional_canonical_uuid_from_value(
    const json::Value& value) {
  // JSON null means absent; any other value must be a canonical UUID string and fails with the
  // same texts as the required reader.
  if (value.is_null()) return std::optional<Uuid>();
  auto read = canonical_uuid_from_value(value);
  if (!read.ok()) return std::move(read).error();
  return std::optional<Uuid>(read.value());
}

std::string describe_json_value(const json::Value& value) {
  switch (value.type()) {
    case json::Type::Null: return "null";
    // Booleans show their value in backticks, strings are shown quoted and escaped, and numbers
    // and containers are named only by kind.
    case json::Type::Bool: return value.as_bool() ? "boolean `true`" : "boolean `false`";
    case json::Type::Number: return "number";
    case json::Type::String: return "string " + quoted(value.as_string());
    case json::Type::Array: return "sequence";
    case json::Type::Object: return "map";
  }
  // Reached only if the type matches none of the cases above.
  return "value";
}

// For example, a true where a u64 is expected gives "invalid type: boolean `true`, expected u64".
std::string invalid_type_message(const json::Value& value, std::string_view expectation) {
  std::string out = "invalid type: ";
  out += describe_json_value(value);
  out += ", expected ";
  out += expectation;
  return out;
}

}  // namespace quillory
