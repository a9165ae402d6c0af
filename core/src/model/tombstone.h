/*
 * Holds the tombstone record and its JSON reader and writer, which cover all seven members.
 */
#pragma once

#include <string>

#include "base/result.h"
#include "base/timestamp.h"
#include "base/uuid.h"
#include "json/value.h"

namespace quillory {

struct TombstoneRecord {
  uint32_t schema_version = 1;
  // The defaults are schema 1 and type "tombstone"; entity_type starts empty.
  std::string type = "tombstone";
  std::string entity_type;
  Uuid id;
  uint64_t revision = 0;
  Timestamp updated_at;
  Uuid updated_by;
  bool operator==(const TombstoneRecord&) const = default;
};

Result<TombstoneRecord, std::string> tombstone_from_json_value(json::Value value);
// The record as a sorted JSON object.
json::Value tombstone_to_json_value(const TombstoneRecord& record);

}  // namespace quillory
