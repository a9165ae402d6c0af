/*
 * Implements the lenient readers. Each record_ form finds the field with record_field and passes
 * the pointer to the matching value reader, which returns its default when the pointer is null or
 * the JSON type is wrong. The reference readers parse UUIDs with Uuid::parse, and the numeric-id
 * readers accept either an integer or a UUID.
 */
#include "records/record_readers.h"

#include "records/numeric_id.h"
#include "records/text_case.h"
#include "shapes/integer_text.h"

namespace quillory {
namespace {

// Any parse failure becomes none, so a malformed reference is passed over instead of being
// reported.
std::optional<Uuid> parse_reference(std::string_view text) {
  auto parsed = Uuid::parse(text);
  if (!parsed.ok()) return std::nullopt;
  return parsed.value();
}

}  // namespace

const json::Value* record_field(const EntityDocument& record, std::string_view field) {
  // Fields of a record are kept sorted by key bytes, each key once.
  return json::sorted_find(record.fields, field);
}

std::string text_or_empty(const json::Value* value) {
  if (value == nullptr || !value->is_string()) return {};
  return value->as_string();
}

std::optional<std::string> optional_text(const json::Value* value) {
  if (value == nullptr || !value->is_string() || value->as_string().empty()) return std::nullopt;
  return value->as_string();
}

std::optional<int64_t> integer_value(const json::Value* value) {
  if (value == nullptr || !value->is_number()) return std::nullopt;
  // Parsing the number's literal text keeps large integers exact. Any text that parse_int64_text
  // refuses becomes none.
  return shapes::parse_int64_text(value->number_text());
}

int64_t integer_or(const json::Value* value, int64_t fallback) {
  return integer_value(value).value_or(fallback);
}

bool is_true(const json::Value* value) {
  return value != nullptr && value->is_bool() && value->as_bool();
}

std::optional<Uuid> reference_value(const json::Value* value) {
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return parse_reference(value->as_string());
}

std::vector<Uuid> reference_list_value(const json::Value* value) {
  std::vector<Uuid> ids;
  if (value == nullptr) return ids;
  if (value->is_array()) {
    for (const json::Value& element : value->as_array()) {
      // reference_value accepts only strings, so numbers, nulls and nested arrays inside the list
      // are skipped.
      if (auto id = reference_value(&element)) ids.push_back(*id);
    }
  } else if (value->is_string()) {
    std::string_view rest = value->as_string();
    // Splits at each comma: "a, b" gives the pieces "a" and " b", each then trimmed. An empty
    // piece, such as the one after a trailing comma, fails to parse and is skipped. When find
    // returns npos, substr takes the whole rest and the loop ends after that last piece.
    while (true) {
      const size_t comma = rest.find(',');
      if (auto id = parse_reference(trim_white_space(rest.substr(0, comma)))) ids.push_back(*id);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  return ids;
}

std::optional<int64_t> numeric_id_value(const json::Value* value) {
  // The integer test comes first, so a JSON number is kept as stored and never reinterpreted. Only
  // strings reach the UUID path.
  if (auto number = integer_value(value)) return number;
  if (auto id = reference_value(value)) return numeric_id(*id);
  return std::nullopt;
}

std::vector<int64_t> numeric_id_array(const json::Value* value) {
  std::vector<int64_t> ids;
  if (value == nullptr || !value->is_array()) return ids;
  for (const json::Value& element : value->as_array()) {
    if (auto id = numeric_id_value(&element)) ids.push_back(*id);
  }
  return ids;
}

std::string record_text(const EntityDocument& record, std::string_view field) {
  return text_or_empty(record_field(record, field));
}

std::optional<std::string> record_optional_text(const EntityDocument& record,
                                                std::string_view field) {
  return optional_text(record_field(record, field));
}

std::optional<int64_t> record_integer(const EntityDocument& record, std::string_view field) {
  return integer_value(record_field(record, field));
}

int64_t record_integer_or(const EntityDocument& record, std::string_view field, int64_t fallback) {
  return integer_or(record_field(record, field), fallback);
}

bool record_true(const EntityDocument& record, std::string_view field) {
  return is_true(record_field(record, field));
}

std::optional<Uuid> record_reference(const EntityDocument& record, std::string_view field) {
  return reference_value(record_field(record, field));
}

std::vector<Uuid> record_reference_list(const EntityDocument& record, std::string_view field) {
  return reference_list_value(record_field(record, field));
}

std::optional<int64_t> record_numeric_id(const EntityDocument& record, std::string_view field) {
  return numeric_id_value(record_field(record, field));
}

std::vector<int64_t> record_numeric_id_array(const EntityDocument& record,
                                             std::string_view field) {
  return numeric_id_array(record_field(record, field));
}

// The same numeric_id of the envelope UUID that the index keys records on, so it never depends on
// the fields.
int64_t record_id(const EntityDocument& record) { return numeric_id(record.envelope.id); }

std::string record_entity_id(const EntityDocument& record) {
  return record.envelope.id.to_string();
}

std::string record_updated_at(const EntityDocument& record) {
  // Uses the envelope time, so a field that happens to be named updated_at never affects the
  // result.
  return record.envelope.updated_at.to_rfc3339_offset();
}

}  // namespace quillory
