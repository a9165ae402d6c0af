#pragma once

// Shows writes that wait in the queue as if they had reached the folder: a queued record
// write is laid over the scanned record with the same id as its replay would write it (the
// fields it leaves alone stay) or is appended, a queued tombstone removes it. A row that cannot be decoded is left out and reported as an issue of the
// snapshot, so one damaged row does not make every read fail.

#include <span>

#include "cache/pending_queue.h"
#include "workspace/workspace_snapshot.h"

namespace quillory {

// Applies the entries in their (queue) order. The folder is not touched and preconditions
// are not checked.
void lay_queued_operations(WorkspaceSnapshot& snapshot, std::span<QueuedOperationEntry> entries);

}  // namespace quillory
