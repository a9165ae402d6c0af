#pragma once

// How a workspace service watches its folder, apart from the service itself so that the
// holders of a service need not see its whole interface.

#include <chrono>
#include <functional>

#include "storage/folder_watcher.h"

namespace quillory {

// How long a read waits for the watcher to take in the events queued before it; past
// that, the read looks at every file itself.
inline constexpr std::chrono::milliseconds kJournalPatience{250};

struct WorkspaceServiceOptions {
  // Whether a connect starts the folder watcher, and how often it looks.
  bool watch = true;
  std::chrono::milliseconds watch_interval = kWorkspaceWatchInterval;
  // Called on the search index's own thread before each slice of the index is written
  // (see workspace/search_index_builder.h); none in the program. Lets a test hold the
  // rebuild where it is.
  std::function<void()> before_index_slice = nullptr;
  // How long a connect waits for the watches and a read for the watcher to catch up (see
  // kJournalPatience). A test that counts what a read looks at waits as long as a busy
  // machine may need, so that a late watcher cannot turn a kept snapshot into a whole look.
  std::chrono::milliseconds journal_patience = kJournalPatience;
};

}  // namespace quillory
