/*
 * Runs a table of manifest texts through both the shell's shape decoder and the core's
 * `manifest_from_json_value`, and requires the same error message, or success, from each. It also
 * checks that decoded values keep their UTC form. The cases cover canonical and non-canonical
 * UUIDs, out-of-range or wrongly typed numbers, missing fields, positional arrays of the wrong
 * length and a non-object value.
 */
#include "features/workspace/workspace_manifest.h"

#include <gtest/gtest.h>

#include "json/reader.h"
#include "shapes/codec.h"

namespace quillory {
namespace {

constexpr std::string_view kId = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr std::string_view kDevice = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Builds a manifest with the four required fields. `extra` is spliced in before the closing brace,
// so callers pass comma-free key-value text.
std::string manifest_text(std::string_view id, std::string_view extra = "") {
  std::string text = "{\"format\":\"quillory-workspace\",\"format_version\":1,\"workspace_id\":\"" +
                     std::string(id) + "\",\"created_at\":\"2024-05-01T10:30:00+02:00\"";
  if (!extra.empty()) text += "," + std::string(extra);
  return text + "}";
}

TEST(WorkspaceManifestTest, DecodeTable) {
  const std::string canonical(kCanonicalUuidMessage);
  // An empty expected string means the decode succeeds. Unknown keys are skipped, but a repeated
  // "format" key is accepted too.
  const std::pair<std::string, std::string> cases[] = {
      {manifest_text(kId), ""},
      {manifest_text(kId, "\"created_by\":null"), ""},
      {manifest_text(kId, "\"extra\":[1,{}],\"format\":\"other\""), ""},
      {manifest_text("0F8FAD5B-D9CB-469F-A165-70867728950E"), canonical},
      {manifest_text("{0f8fad5b-d9cb-469f-a165-70867728950e}"), canonical},
      {manifest_text("urn:uuid:0f8fad5b-d9cb-469f-a165-70867728950e"), canonical},
      {manifest_text("0f8fad5bd9cb469fa16570867728950e"), canonical},
      {manifest_text("nope"), Uuid::parse("nope").error()},
      {manifest_text(kId, "\"created_by\":\"7C9E6679-7425-40DE-944B-E07FC1F90AE7\""), canonical},
      {R"({"format":"f","format_version":-1})", "invalid number"},
      {R"({"format":"f","format_version":"1"})", "invalid type: string \"1\", expected u32"},
      {R"({"format":"f","format_version":4294967296})", "invalid number"},
      {R"({"format":"f","format_version":1,"workspace_id":5})", "invalid type: number, expected a string"},
      {R"({"created_at":1})",
       "invalid type: number, expected an RFC 3339 formatted date and time string"},
      {R"({"format_version":1})", "missing field `format`"},
      {R"({"format":"f","format_version":1,"workspace_id":"0f8fad5b-d9cb-469f-a165-70867728950e"})",
       "missing field `created_at`"},
      {R"(["f",1,"0f8fad5b-d9cb-469f-a165-70867728950e","2024-05-01T08:30:00Z",null])", ""},
      {R"(["f",1,"0f8fad5b-d9cb-469f-a165-70867728950e","2024-05-01T08:30:00Z"])",
       "invalid length 4, expected struct WorkspaceManifest with 5 elements"},
      {R"(["f",1,"0f8fad5b-d9cb-469f-a165-70867728950e","2024-05-01T08:30:00Z",null,1])",
       "invalid length 6, expected fewer elements in array"},
      {"true", "invalid type: boolean `true`, expected struct WorkspaceManifest"},
  };
  for (const auto& [text, expected] : cases) {
    // Every case must parse as JSON, so only decoding is being tested.
    const json::Value value = json::parse_json_value(text).value();
    auto decoded = decode_json<WorkspaceManifest>(value);
    // The text is streamed with each failure to show which case failed.
    EXPECT_EQ(decoded.ok() ? std::string() : decoded.error(), expected) << text;
    // The core's own manifest reader must agree, or the shell and the store would disagree
    // about which folders hold a workspace.
    auto core = manifest_from_json_value(value);
    EXPECT_EQ(core.ok() ? std::string() : core.error(), expected) << text;
  }
}

// Checks that the decoded fields hold their values and that `created_at` is normalized.
TEST(WorkspaceManifestTest, KeepsTheValuesInUtc) {
  auto decoded = decode_json<WorkspaceManifest>(
      json::parse_json_value(manifest_text(kId, "\"created_by\":\"" + std::string(kDevice) + "\""))
          .value());
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(decoded->format, "quillory-workspace");
  EXPECT_EQ(decoded->format_version, 1u);
  EXPECT_EQ(decoded->workspace_id.to_string(), kId);
  // "2024-05-01T10:30:00+02:00" minus two hours gives 08:30 UTC, written with "Z".
  EXPECT_EQ(decoded->created_at.to_rfc3339(), "2024-05-01T08:30:00Z");
  ASSERT_TRUE(decoded->created_by.has_value());
  EXPECT_EQ(decoded->created_by->to_string(), kDevice);
}

}  // namespace
}  // namespace quillory
