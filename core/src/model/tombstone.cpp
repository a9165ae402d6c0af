/*
 * Converts a TombstoneRecord to and from a JSON value. Reading starts from a default record and
 * passes read_record a table that binds each of the seven keys to a reader storing into one
 * member; the record comes back only when read_record reports no failure. Writing emits the same
 * seven members and then sorts them.
 */
#include "model/tombstone.h"

#include <array>
#include <optional>

#include "model/envelope.h"
#include "model/record_reader.h"

namespace quillory {

Result<TombstoneRecord, std::string> tombstone_from_json_value(json::Value value) {
  TombstoneRecord record;
  const RecordField fields[] = {
      {"schema_version", false, store_into(record.schema_version, u32_from_json_value)},
      {"type", false, store_text_into(record.type)},
      {"entity_type", false, store_text_into(record.entity_type)},
      {"id", false, store_into(record.id, canonical_uuid_from_value)},
      {"revision", false, store_into(record.revision, u64_from_json_value)},
      {"updated_at", false, store_into(record.updated_at, datetime_from_json_value)},
      {"updated_by", false, store_into(record.updated_by, canonical_uuid_from_value)},
  };
  // A failure text from read_record becomes the error result. The partly filled record is dropped
  // in that case.
  if (auto failure = read_record(value, "TombstoneRecord", fields)) return std::move(*failure);
  return record;
}

json::Value tombstone_to_json_value(const TombstoneRecord& record) {
  json::Object object;
  // Integers go out as number text, so revision 7 becomes the JSON number `7` and not a string.
  object.push_back({"schema_version", json::Value::number(std::to_string(record.schema_version))});
  object.push_back({"type", json::Value(record.type)});
  object.push_back({"entity_type", json::Value(record.entity_type)});
  object.push_back({"id", json::Value(record.id.to_string())});
  object.push_back({"revision", json::Value::number(std::to_string(record.revision))});
  object.push_back({"updated_at", json::Value(record.updated_at.to_rfc3339())});
  object.push_back({"updated_by", json::Value(record.updated_by.to_string())});
  // Sorting makes the output independent of the push order above.
  json::sort_members(object);
  return json::Value(std::move(object));
}

}  // namespace quillory
