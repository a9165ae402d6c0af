#pragma once

// What the workspace commands tell the page: whether a workspace is open, which one and
// how many records of each kind its folders hold, and the preview of a folder not yet open.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillory {

// Record kind name ("person", "tag", ...) to the number of entries of its folder. Kinds
// without entries have no entry at all; readers look kinds up by name, so the order is
// whatever the counting produced.
struct EntityCounts {
  std::vector<std::pair<std::string, int64_t>> entries;
  bool operator==(const EntityCounts&) const = default;
};

struct WorkspaceStatus {
  bool configured = false;
  bool available = false;
  std::optional<std::string> path;
  std::optional<std::string> workspace_id;
  std::string device_id;
  EntityCounts entity_counts;
  std::optional<std::string> last_error;
  bool operator==(const WorkspaceStatus&) const = default;
};

struct WorkspacePreview {
  std::string path;
  std::string workspace_id;
  uint32_t format_version = 0;
  std::optional<std::string> created_at;
  EntityCounts counts;
  bool operator==(const WorkspacePreview&) const = default;
};

// One member per entry, in the entries' order; "{}" when empty.
void write_json(const EntityCounts& counts, std::string& out);
void write_json(const WorkspaceStatus& status, std::string& out);
void write_json(const WorkspacePreview& preview, std::string& out);

}  // namespace quillory
