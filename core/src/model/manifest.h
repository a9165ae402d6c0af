#pragma once

#include <optional>
#include <string>

#include "base/result.h"
#include "base/timestamp.h"
#include "base/uuid.h"
#include "json/value.h"

namespace quillory {

inline constexpr std::string_view kManifestFileName = "quillory.workspace.json";
inline constexpr std::string_view kManifestFormat = "quillory-workspace";

struct WorkspaceManifest {
  std::string format;
  uint32_t format_version = 0;
  Uuid workspace_id;
  Timestamp created_at;
  std::optional<Uuid> created_by;
  bool operator==(const WorkspaceManifest&) const = default;
};

Result<WorkspaceManifest, std::string> manifest_from_json_value(json::Value value);
// Reads the manifest field by field while its text is parsed; every reason carries
// " at line L column C".
Result<WorkspaceManifest, std::string> manifest_from_json_text(std::string_view text);
// The manifest as a sorted JSON object (created_by null when absent).
json::Value manifest_to_json_value(const WorkspaceManifest& manifest);

}  // namespace quillory
