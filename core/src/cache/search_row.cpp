/*
 * Builds one search index row from an entity document: its type, its id, a "type/id" cache key and
 * its update time, plus one content text made from the named string fields and the start of the
 * body.
 */
#include "cache/search_row.h"

#include <vector>

#include "json/utf8.h"

namespace quillory {

namespace {

// The last member under this key: a repeated key keeps its later value, as when read.
const json::Value* find_field(const json::Object& fields, std::string_view key) {
  const json::Value* found = nullptr;
  for (const json::Member& member : fields) {
    if (member.key == key) {
      found = &member.value;
    }
  }
  return found;
}

}  // namespace

SearchIndexRow search_index_row(const EntityDocument& document) {
  SearchIndexRow row;
  row.entity_type = document.envelope.type;
  row.entity_id = document.envelope.id.to_string();
  row.cache_key = row.entity_type + "/" + row.entity_id;
  row.updated_at = document.envelope.updated_at.to_rfc3339_offset();

  std::vector<std::string_view> parts;
  for (std::string_view name : kSearchFieldNames) {
    const json::Value* value = find_field(document.fields, name);
    // A missing field, a non-string field or an empty string adds nothing, so no doubled spaces
    // appear.
    if (value != nullptr && value->is_string() && !value->as_string().empty()) {
      parts.push_back(value->as_string());
    }
  }
  if (document.body.has_value() && !document.body->empty()) {
    parts.push_back(json::utf8::leading(*document.body, kSearchBodyChars));
  }
  // Parts are joined by single spaces with none at either end, e.g. "Plan" and body "go" give
  // "Plan go".
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      row.content.push_back(' ');
    }
    row.content.append(parts[i]);
  }
  return row;
}

}  // namespace quillory
