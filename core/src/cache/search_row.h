#pragma once

// What the search index keeps of one record: its key, kind text, id and a short text made
// of its common text fields and the start of its body.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "model/document.h"

namespace quillory {

struct SearchIndexRow {
  std::string cache_key;    // entity_type + "/" + entity_id
  std::string entity_type;  // the envelope's type text
  std::string entity_id;    // canonical id text
  std::string content;
  std::string updated_at;  // RFC 3339 ending in "+00:00"
  bool operator==(const SearchIndexRow&) const = default;
};

// Field names whose non-empty text values go into the content, in this order.
inline constexpr std::array<std::string_view, 10> kSearchFieldNames = {
    "name",  "nickname", "phone",   "wechat",  "email",
    "telegram", "notes", "title", "summary", "description"};
// How much of the body is indexed, counted in Unicode scalar values.
inline constexpr size_t kSearchBodyChars = 200;

SearchIndexRow search_index_row(const EntityDocument& document);

}  // namespace quillory
