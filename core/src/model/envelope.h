#pragma once

// The six-key header of every entity file, and the JSON record readers shared by the
// envelope, the manifest and the tombstone.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/timestamp.h"
#include "base/uuid.h"
#include "json/value.h"

namespace quillory {

struct EntityEnvelope {
  uint32_t schema_version = 1;
  std::string type;
  Uuid id;
  uint64_t revision = 0;
  Timestamp updated_at;
  Uuid updated_by;
  bool operator==(const EntityEnvelope&) const = default;
};

inline constexpr std::array<std::string_view, 6> kEnvelopeKeys = {
    "schema_version", "type", "id", "revision", "updated_at", "updated_by"};

// The six keys as a sorted JSON object (numbers as integers, UUIDs canonical, time RFC 3339).
json::Value envelope_to_json_object(const EntityEnvelope& envelope);
// Compact, keys in declared order.
void write_envelope_json(const EntityEnvelope& envelope, std::string& out);
// Object by key (byte order, first fault wins, missing reported in declared order) or
// array by position; the error is the reader's plain text.
Result<EntityEnvelope, std::string> envelope_from_json_value(json::Value value);

// Field readers; errors are the plain texts ("invalid number", "invalid type: string \"1\",
// expected u32", ...).
Result<uint32_t, std::string> u32_from_json_value(const json::Value& value);
Result<uint64_t, std::string> u64_from_json_value(const json::Value& value);
Result<Timestamp, std::string> datetime_from_json_value(const json::Value& value);
Result<Uuid, std::string> canonical_uuid_from_value(const json::Value& value);
Result<std::optional<Uuid>, std::string> optional_canonical_uuid_from_value(const json::Value& value);

// "null", "boolean `true`", "number", "string \"x\"", "sequence", "map".
std::string describe_json_value(const json::Value& value);
// "invalid type: <description>, expected <expectation>".
std::string invalid_type_message(const json::Value& value, std::string_view expectation);

}  // namespace quillory
