/*
 * Checks the exact manifest text for several input times, that the manifest parser reads that text
 * back, and that each profile draft gets a fresh id and a single name field.
 */
#include "features/workspace/new_workspace.h"

#include <gtest/gtest.h>

#include <string>

#include "model/manifest.h"

namespace quillory {
namespace {

// These helpers parse fixed test inputs, and value() assumes the inputs are well formed.
Uuid uuid(std::string_view text) { return Uuid::parse_canonical(text).value(); }
Timestamp at(std::string_view text) { return Timestamp::parse_rfc3339(text).value(); }

TEST(NewManifestTextTest, PrettyKeysInByteOrderUtcWithOffset) {
  const Uuid id = uuid("11111111-2222-4333-8444-555555555555");
  const Uuid device = uuid("9b2c1b8e-6a55-4f0b-8c7e-2a2f0e6a1d11");
  // Each pair is an input time and how created_at must be written. For example, 10:30:00.5+02:00
  // becomes 08:30:00.500+00:00, two hours back with three fraction digits, while microsecond and
  // nanosecond fractions keep their digits.
  const std::pair<std::string, std::string> times[] = {
      {"2024-05-01T08:30:00Z", "2024-05-01T08:30:00+00:00"},
      {"2024-05-01T10:30:00.5+02:00", "2024-05-01T08:30:00.500+00:00"},
      {"2024-05-01T08:30:00.000001Z", "2024-05-01T08:30:00.000001+00:00"},
      {"2024-05-01T08:30:00.123456789Z", "2024-05-01T08:30:00.123456789+00:00"},
  };
  for (const auto& [time, written] : times) {
    EXPECT_EQ(new_manifest_text(id, device, at(time)),
              "{\n"
              "  \"created_at\": \"" + written + "\",\n"
              "  \"created_by\": \"9b2c1b8e-6a55-4f0b-8c7e-2a2f0e6a1d11\",\n"
              "  \"format\": \"quillory-workspace\",\n"
              "  \"format_version\": 1,\n"
              "  \"workspace_id\": \"11111111-2222-4333-8444-555555555555\"\n"
              "}");
  }
  // The store reads it back as written.
  auto manifest = manifest_from_json_text(new_manifest_text(id, device, at("2024-05-01T08:30:00Z")));
  ASSERT_TRUE(manifest.ok()) << manifest.error();
  EXPECT_EQ(manifest->workspace_id, id);
  EXPECT_EQ(manifest->created_by, device);
}

TEST(DefaultProfileDraftTest, ANewProfileNamedMe) {
  const Uuid actor = uuid("9b2c1b8e-6a55-4f0b-8c7e-2a2f0e6a1d11");
  EntityMutation first = default_profile_draft(actor);
  EntityMutation second = default_profile_draft(actor);
  EXPECT_EQ(first.envelope.type, "profile");
  EXPECT_EQ(first.envelope.schema_version, 1u);
  EXPECT_EQ(first.envelope.revision, 1u);
  EXPECT_EQ(first.envelope.updated_by, actor);
  // Two calls with the same actor must still differ in id, since each draft draws a random one.
  EXPECT_NE(first.envelope.id, second.envelope.id);
  // The draft holds exactly one field change.
  ASSERT_EQ(first.fields.size(), 1u);
  EXPECT_EQ(first.fields[0].key, "name");
  EXPECT_EQ(first.fields[0].change, FieldMutation::set(json::Value("我")));
  EXPECT_EQ(first.body, BodyMutation::preserve());
}

}  // namespace
}  // namespace quillory
