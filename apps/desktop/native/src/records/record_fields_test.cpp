/*
 * Runs one table of fields through both record_fields readers. It checks that only string values
 * count, that an empty string is the case where the two readers differ, that key case matters, and
 * that envelope keys are never found as fields.
 */
#include "records/record_fields.h"

#include <gtest/gtest.h>

#include "json/reader.h"

namespace quillory {
namespace {

struct FieldCase {
  const char* field;
  std::optional<std::string> optional_text;
  std::string text;
};

TEST(RecordFieldsTest, ReadersTable) {
  EntityDocument record;
  record.envelope.type = "person";
  // Name and name are two distinct keys here, so a lookup that ignored case would return the wrong
  // value for Name or NAME.
  record.fields = json::parse_json_value(
                      R"({"name":"Ada","empty":"","five":5,"flag":true,"nothing":null,)"
                      R"("list":["x"],"object":{"a":"b"},"Name":"upper"})")
                      .value()
                      .as_object();
  const FieldCase cases[] = {
      {"name", "Ada", "Ada"},
      {"Name", "upper", "upper"},
      {"empty", std::nullopt, ""},
      {"five", std::nullopt, ""},
      {"flag", std::nullopt, ""},
      {"nothing", std::nullopt, ""},
      {"list", std::nullopt, ""},
      {"object", std::nullopt, ""},
      {"absent", std::nullopt, ""},
      {"NAME", std::nullopt, ""},
      // Envelope keys are not fields.
      {"type", std::nullopt, ""},
      {"id", std::nullopt, ""},
  };
  for (const FieldCase& c : cases) {
    // The field name is added to each failure message so a failing row can be identified.
    EXPECT_EQ(record_optional_string(record, c.field), c.optional_text) << c.field;
    EXPECT_EQ(record_string(record, c.field), c.text) << c.field;
  }
}

}  // namespace
}  // namespace quillory
