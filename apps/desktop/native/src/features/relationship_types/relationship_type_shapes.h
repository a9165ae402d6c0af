#pragma once

// What the relationship-type commands take and answer: the type's data, the list filter
// and one type in full.

#include <cstdint>
#include <optional>
#include <string>

#include "json/value.h"
#include "model/document.h"

namespace quillory {

struct RelationshipTypePayload {
  std::string name;
  std::optional<int64_t> sort_order;
  bool operator==(const RelationshipTypePayload&) const = default;
};

struct RelationshipTypeQuery {
  std::optional<std::string> q;
  std::optional<int64_t> limit;
  std::optional<int64_t> offset;
  bool operator==(const RelationshipTypeQuery&) const = default;
};

struct RelationshipTypeView {
  int64_t id = 0;
  std::string name;
  int64_t sort_order = 0;
  std::string created_at;
  std::string updated_at;
  bool operator==(const RelationshipTypeView&) const = default;
};

std::optional<std::string> read_json(const json::Value& value, RelationshipTypePayload& out);
std::optional<std::string> read_json(const json::Value& value, RelationshipTypeQuery& out);
void write_json(const RelationshipTypeView& view, std::string& out);

// `sort_order` 0 unless stored as an integer; texts "" when the record has none.
RelationshipTypeView build_relationship_type_view(const EntityDocument& relationship_type);

}  // namespace quillory
