#pragma once

// How a workspace service watches its folder, apart from the service itself so that the
// holders of a service need not see its whole interface.

#include <chrono>
#include <functional>

#include "storage/folder_watcher.h"

namespace quillory {

struct WorkspaceServiceOptions {
  // Whether a connect starts the folder watcher, and how often it looks.
  bool watch = true;
  std::chrono::milliseconds watch_interval = kWorkspaceWatchInterval;
  // Called on the search index's own thread before each slice of the index is written
  // (see workspace/search_index_builder.h); none in the program. Lets a test hold the
  // rebuild where it is.
  std::function<void()> before_index_slice = nullptr;
};

}  // namespace quillory
