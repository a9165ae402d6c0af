/*
 * Reads a record's text fields from the sorted field list. A field that is absent or not a string
 * reads as an empty string. Where an optional is asked for, it reads as none instead, and an empty
 * string reads as none too.
 */
#include "dispatch/record_fields.h"

#include "json/value.h"

namespace quillory {
namespace {

const std::string* string_field(const EntityDocument& record, std::string_view field) {
  // Fields are kept sorted by key bytes, each key once.
  const json::Value* value = json::sorted_find(record.fields, field);
  if (value == nullptr || !value->is_string()) return nullptr;
  return &value->as_string();
}

}  // namespace

std::optional<std::string> record_optional_string(const EntityDocument& record,
                                                  std::string_view field) {
  const std::string* text = string_field(record, field);
  if (text == nullptr || text->empty()) return std::nullopt;
  return *text;
}

std::string record_string(const EntityDocument& record, std::string_view field) {
  const std::string* text = string_field(record, field);
  return text == nullptr ? std::string() : *text;
}

}  // namespace quillory
