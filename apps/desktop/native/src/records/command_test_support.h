#pragma once

// Test-only: a connected scratch workspace for command bodies, with records written as
// files from JSON texts of their fields, the way another program would leave them.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "records/numeric_id.h"
#include "records/write_test_support.h"
#include "json/reader.h"
#include "model/entity_type.h"

namespace quillory::command_test {

// The error as the page receives it, for comparing with a table's expectation.
struct Failure {
  ErrorCode code = ErrorCode::Internal;
  std::string message;
  bool retryable = false;
  bool operator==(const Failure&) const = default;
};
inline Failure failure_of(const CommandError& error) {
  return {error.code, error.message, error.retryable};
}
inline Failure internal(std::string_view message) {
  return {ErrorCode::Internal, std::string(message), false};
}

class CommandTest : public records_test::WriteTest {
 protected:
  // Writes the record's file: the envelope of `kind`, `id` and `revision`, the fields of
  // the JSON object text, and the body (Markdown kinds only).
  void put(EntityType kind, std::string_view id, std::string_view fields_json,
           uint64_t revision = 1, std::optional<std::string> body = std::nullopt) {
    EntityDocument document;
    document.envelope =
        workspace_test::envelope(std::string(entity_type_name(kind)), id, revision);
    auto fields = json::parse_json_value(fields_json);
    ASSERT_TRUE(fields.ok() && fields->is_object()) << fields_json;
    document.fields = fields->as_object();
    document.body = std::move(body);
    ws.put(document);
  }

  static int64_t number(std::string_view id) { return numeric_id(Uuid::parse(id).value()); }

  // The record's file as it is on disk.
  std::string file(EntityType kind, std::string_view id) {
    return ws.read(service_test::record_path(kind, id));
  }
  // One field of the stored record; null when absent.
  json::Value stored_field(EntityType kind, std::string_view id, std::string_view key) {
    StoredEntity entity = stored(kind, id);
    const json::Value* value = json::sorted_find(entity.document.fields, key);
    return value == nullptr ? json::Value() : *value;
  }
  bool has_field(EntityType kind, std::string_view id, std::string_view key) {
    StoredEntity entity = stored(kind, id);
    return json::sorted_find(entity.document.fields, key) != nullptr;
  }
};

}  // namespace quillory::command_test
