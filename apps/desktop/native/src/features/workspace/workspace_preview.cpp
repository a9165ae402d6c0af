/*
 * Reads a folder's manifest and record counts so the page can show them before connecting. The
 * manifest is read beneath the folder with a size cap, and it must only be valid JSON. After that,
 * `workspace_id`, `format_version` and `created_at` are copied when they have the right kind of
 * value and left as defaults otherwise. The one-argument overload uses the default file system.
 */
#include "features/workspace/workspace_preview.h"

#include <limits>
#include <utility>

#include "features/workspace/entity_counts.h"
#include "json/reader.h"
#include "model/manifest.h"
#include "storage/file_limits.h"

namespace quillory {

namespace {

// Digits only, and within what the preview's field can hold; 0 otherwise.
uint32_t format_version_of(const json::Value* value) {
  // A missing key or a non-number reads as 0, the same as an invalid number.
  if (value == nullptr || !value->is_number()) return 0;
  const std::string& text = value->number_text();
  if (text.empty()) return 0;
  uint64_t number = 0;
  for (char c : text) {
    // A sign, decimal point or exponent makes the number non-digit text, so "-1", "1.0" and
    // "1e999" all give 0.
    if (c < '0' || c > '9') return 0;
    number = number * 10 + static_cast<uint64_t>(c - '0');
    // Checked after every digit, so the uint64 never overflows. For "4294967296" the last digit
    // pushes the value past 4294967295, and the result is 0.
    if (number > std::numeric_limits<uint32_t>::max()) return 0;
  }
  return static_cast<uint32_t>(number);
}

}  // namespace

Result<WorkspacePreview> preview_workspace(FileSystem& fs, std::string path) {
  // Read like any file of a workspace: never through a link, never beyond the cap.
  FsResult<std::string> bytes =
      fs.read_beneath(path, std::string(kManifestFileName), kMaxRecordFileBytes);
  // A missing file, a directory, a link or an oversize file all produce this one message.
  if (!bytes.ok()) {
    return CommandError::internal("无法读取工作区清单，确认路径是否包含有效的羽笺仓库。");
  }
  Result<json::Value, std::string> manifest = json::parse_json_value(*bytes);
  // Any JSON value is accepted here, including an array or a string, and then yields only the
  // default fields.
  if (!manifest.ok()) return CommandError::internal("工作区清单格式错误。");

  WorkspacePreview preview;
  const json::Value* workspace_id = manifest->find("workspace_id");
  // A wrong kind leaves the default, which the tests show as "" for the id and null for
  // `created_at`.
  if (workspace_id != nullptr && workspace_id->is_string()) preview.workspace_id = workspace_id->as_string();
  preview.format_version = format_version_of(manifest->find("format_version"));
  const json::Value* created_at = manifest->find("created_at");
  if (created_at != nullptr && created_at->is_string()) preview.created_at = created_at->as_string();
  // The counts are read from the folder itself, not from the manifest, so they are filled even
  // when the manifest's fields are not.
  preview.counts = count_workspace_entities(fs, path);
  // The path is moved only after counting, because the code above still reads it.
  preview.path = std::move(path);
  return preview;
}

Result<WorkspacePreview> preview_workspace(std::string path) {
  return preview_workspace(default_file_system(), std::move(path));
}

}  // namespace quillory
