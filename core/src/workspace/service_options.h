#pragma once

// How a workspace service watches its folder, apart from the service itself so that the
// holders of a service need not see its whole interface.

#include <chrono>

#include "storage/folder_watcher.h"

namespace quillory {

struct WorkspaceServiceOptions {
  // Whether a connect starts the folder watcher, and how often it looks.
  bool watch = true;
  std::chrono::milliseconds watch_interval = kWorkspaceWatchInterval;
};

}  // namespace quillory
