#pragma once

// What the folder watcher reports: one file of an entity folder that appeared, changed or
// went away between two looks at the workspace.

#include <cstdint>
#include <string>
#include <vector>

namespace quillory {

// The number is part of what the page receives.
enum class WorkspaceChangeKind : uint8_t {
  Created = 0,
  Modified = 1,
  Removed = 2,
};

struct WorkspaceChange {
  WorkspaceChangeKind kind = WorkspaceChangeKind::Created;
  // Relative to the workspace root: folder name, "/", file name.
  std::string path;
  bool operator==(const WorkspaceChange&) const = default;
};

// Sorted by path, each path at most once. An empty batch tells of no file: the root or
// its manifest changed, or a look at the workspace's state was asked for.
using WorkspaceChangeBatch = std::vector<WorkspaceChange>;

}  // namespace quillory
