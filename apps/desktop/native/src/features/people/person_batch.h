#pragma once

// batch_update_persons: the persons to change with the changes, and the count it answers.
// Only `person_ids` is required; every other key is a change applied to each person.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"

namespace quillory {

struct PersonBatchPayload {
  std::vector<int64_t> person_ids;  // numeric ids, in order, repeats kept
  std::optional<std::string> relationship_type;
  std::optional<int64_t> organization_id;
  std::optional<std::string> city;
  std::optional<std::string> title;
  std::optional<bool> is_starred;
  std::optional<int64_t> importance;
  std::optional<int64_t> closeness;
  std::optional<int64_t> trust_level;
  std::optional<std::vector<int64_t>> add_tag_ids;
  std::optional<std::vector<int64_t>> remove_tag_ids;
  std::optional<bool> delete_persons;  // key "delete"
  // After "delete", so that the array form keeps the order of the keys before it.
  std::optional<std::string> source;
  bool operator==(const PersonBatchPayload&) const = default;
};

struct PersonBatchResult {
  int64_t requested = 0;
  int64_t updated = 0;
  int64_t skipped = 0;
  // The numbers of the skipped persons whose files cannot be read, in the order asked, so
  // that the page can say which were skipped and why.
  std::vector<int64_t> unreadable_ids;
  bool operator==(const PersonBatchResult&) const = default;
};

std::optional<std::string> read_json(const json::Value& value, PersonBatchPayload& out);
void write_json(const PersonBatchResult& result, std::string& out);

}  // namespace quillory
