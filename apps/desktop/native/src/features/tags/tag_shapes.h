#pragma once

// What the tag commands take and answer: the tag's data, the list filter, one tag in full,
// and the counts of the tag profile.

#include <cstdint>
#include <optional>
#include <string>

#include "json/value.h"
#include "model/document.h"

namespace quillory {

struct TagPayload {
  std::string name;
  std::optional<std::string> color;
  std::optional<std::string> description;
  bool operator==(const TagPayload&) const = default;
};

struct TagQuery {
  std::optional<std::string> q;
  std::optional<int64_t> limit;
  std::optional<int64_t> offset;
  bool operator==(const TagQuery&) const = default;
};

struct TagView {
  int64_t id = 0;
  std::string name;
  std::string color;
  std::optional<std::string> description;
  std::string created_at;
  std::string updated_at;
  bool operator==(const TagView&) const = default;
};

struct TagStats {
  int64_t people_count = 0;
  int64_t project_count = 0;
  int64_t organization_count = 0;
  int64_t relationship_count = 0;
  bool operator==(const TagStats&) const = default;
};

std::optional<std::string> read_json(const json::Value& value, TagPayload& out);
std::optional<std::string> read_json(const json::Value& value, TagQuery& out);
void write_json(const TagView& view, std::string& out);
void write_json(const TagStats& stats, std::string& out);

// `name`, `color` and `created_at` "" when the record has no text there.
TagView build_tag_view(const EntityDocument& tag);

}  // namespace quillory
