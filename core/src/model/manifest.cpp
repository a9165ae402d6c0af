/*
 * Converts a WorkspaceManifest to and from an already parsed json::Value. Reading runs a table of
 * field readers through read_record; writing builds an object and sorts its members.
 */
#include "model/manifest.h"

#include <array>

#include "model/envelope.h"
#include "model/record_reader.h"

namespace quillory {

Result<WorkspaceManifest, std::string> manifest_from_json_value(json::Value value) {
  WorkspaceManifest manifest;
  // Each entry gives the key, whether it may be absent (only created_by), and the reader that
  // stores into manifest.
  const RecordField fields[] = {
      {"format", false, store_text_into(manifest.format)},
      {"format_version", false, store_into(manifest.format_version, u32_from_json_value)},
      {"workspace_id", false, store_into(manifest.workspace_id, canonical_uuid_from_value)},
      {"created_at", false, store_into(manifest.created_at, datetime_from_json_value)},
      {"created_by", true,
       store_into(manifest.created_by, optional_canonical_uuid_from_value)},
  };
  // The manifest is returned only when every field was read; otherwise the reason from read_record
  // is returned.
  if (auto failure = read_record(value, "WorkspaceManifest", fields)) return std::move(*failure);
  return manifest;
}

json::Value manifest_to_json_value(const WorkspaceManifest& manifest) {
  json::Object object;
  object.push_back({"format", json::Value(manifest.format)});
  object.push_back(
      {"format_version", json::Value::number(std::to_string(manifest.format_version))});
  object.push_back({"workspace_id", json::Value(manifest.workspace_id.to_string())});
  object.push_back({"created_at", json::Value(manifest.created_at.to_rfc3339())});
  // An absent creator is written as null rather than left out.
  object.push_back({"created_by", manifest.created_by
                                      ? json::Value(manifest.created_by->to_string())
                                      : json::Value()});
  json::sort_members(object);
  return json::Value(std::move(object));
}

}  // namespace quillory
