#pragma once

// Test-only: stored records written as JSON text, the way they sit in a workspace file.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/uuid.h"
#include "json/reader.h"
#include "model/document.h"

namespace quillory::testing {

// A record of `type` with the canonical `id` and the fields of a JSON object text; its
// last write at 2024-05-01T08:30:00Z.
inline EntityDocument stored_record(std::string_view type, std::string_view id,
                                    std::string_view fields_json) {
  EntityDocument record;
  record.envelope.type = std::string(type);
  auto uuid = Uuid::parse(id);
  EXPECT_TRUE(uuid.ok()) << id;
  if (uuid.ok()) record.envelope.id = uuid.value();
  record.envelope.revision = 1;
  record.envelope.updated_at = Timestamp::from_unix(1714552200, 0);
  auto fields = json::parse_json_value(fields_json);
  EXPECT_TRUE(fields.ok() && fields.value().is_object()) << fields_json;
  if (fields.ok() && fields.value().is_object()) record.fields = fields.value().as_object();
  return record;
}

inline json::Value parsed(std::string_view text) {
  auto value = json::parse_json_value(text);
  EXPECT_TRUE(value.ok()) << text;
  return value.ok() ? value.value() : json::Value();
}

}  // namespace quillory::testing
