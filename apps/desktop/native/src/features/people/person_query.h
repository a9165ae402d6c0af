#pragma once

// The filter and window of list_persons; every field may be none. `stale_only` and
// `tag_id` are accepted and not applied.

#include <cstdint>
#include <optional>
#include <string>

#include "json/value.h"

namespace quillory {

struct PersonQuery {
  std::optional<std::string> q;
  std::optional<int64_t> organization_id;  // numeric id
  std::optional<std::string> relationship_type;
  std::optional<bool> is_starred;
  std::optional<bool> stale_only;
  std::optional<int64_t> min_importance;
  std::optional<int64_t> tag_id;  // numeric id
  std::optional<std::string> city;
  std::optional<int64_t> limit;
  std::optional<int64_t> offset;
  bool operator==(const PersonQuery&) const = default;
};

std::optional<std::string> read_json(const json::Value& value, PersonQuery& out);

}  // namespace quillory
