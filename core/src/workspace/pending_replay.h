#pragma once

// Writes that go through the cache's queue: a write is tried on the folder first and kept
// in the queue only when the folder cannot be reached; the queue is replayed later, in
// order, each write under its own precondition. Everything here runs under the workspace
// service lock and touches only the rows of the connected workspace.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/uuid.h"
#include "cache/pending_queue.h"
#include "cache/workspace_cache.h"
#include "model/queued_operation.h"
#include "storage/file_system.h"
#include "storage/mutation_outcome.h"
#include "workspace/write_results.h"

namespace quillory {

inline constexpr std::string_view kQueuedConflictMessage = "待提交操作与当前 Workspace 版本冲突。";
// Why a queued write that can be read is held when its record's file in the folder (or its
// tombstone, or what stands in the file's place) cannot be read.
inline constexpr std::string_view kHeldFileUnreadableMessage =
    "此记录在仓库中的文件无法读取，修好该文件后才能写入。";
// The same as an answer (corrupt_data): a save refused for that reason says what a held
// write of the record says.
CommandError record_file_unreadable();

// Whether a live archive other than `except` names the attachment file `name` in the
// workspace now (archive_names_attachment over what the folder holds, with the queued
// writes laid over it); an error when that cannot be told now. Asked before every removal
// of a file, when it is first tried and at every replay.
using AttachmentCheck =
    std::function<Result<bool>(const Uuid& name, const std::optional<Uuid>& except)>;

// What running one operation against the folder did.
struct AppliedOperation {
  MutationOutcome outcome;
  // A file the operation was to remove and kept because a live archive names it.
  std::optional<std::string> warning;
};

// Runs one write against the folder: the entity file or the tombstone, under the
// operation's precondition; a tombstone that carries its record's file then removes the
// file once the tombstone is in the folder, unless a live archive names it. A removal of
// an attachment file alone answers Updated with the file's path and no version once the
// removal is flushed. A removal that is not done and flushed fails the whole operation,
// so that it stays queued (or is queued) and is tried again.
// `root` is the workspace root, open: the write lands in the folder it names.
Result<AppliedOperation> apply_queued_operation(FileSystem& fs, const FolderHandle& root,
                                                const QueuedWorkspaceOperation& operation,
                                                const AttachmentCheck& named);

// Tries the write; when the folder is unavailable, queues `row` (replacing the record's
// older rows that can be read and are not held) and answers Queued. A write that reached
// the folder removes the record's older queued rows, which it supersedes. A record with a
// held queued row (see cache/pending_queue.h) is not written: the write is queued behind
// that row and answered Queued with `behind_held`. A delete that removes a file is written
// ahead: its row is in the queue before the tombstone is written and leaves it once the
// file is gone and its folder flushed, or at once when the folder refuses the delete. A
// conflict answers "待提交操作与当前 Workspace 版本冲突。" (conflict); a record whose file (or
// tombstone, or what stands in the file's place) cannot be read answers
// record_file_unreadable(), as a queued write of it is held; other failures are answered
// unchanged and nothing is queued.
//
// `root` is the workspace root, open, or why it cannot be reached now
// (workspace_unavailable): then the write is queued without being tried, since the folder
// the handle names is no longer where the workspace is.
Result<WorkspaceWriteResult> apply_or_queue(FileSystem& fs, WorkspaceCache& cache,
                                            const Uuid& workspace_id,
                                            const PendingOperationRow& row,
                                            const Result<FolderHandle>& root,
                                            const QueuedWorkspaceOperation& operation,
                                            const AttachmentCheck& named);

// Which rows a replay tries.
enum class ReplayScope : uint8_t {
  // Every row, held ones too: at a connect, at the person's request, after the folder
  // changed.
  Everything,
  // Only the records no held row holds: the beat's look for writes that waited for the
  // folder. A held row is not tried again until the folder changes or someone asks.
  Waiting,
};

// Replays the workspace's queue in queue order, each record's rows in their order. A write
// that reached the folder (or found it already equal) leaves the queue. One that still
// cannot reach the folder stays, listed as pending, and keeps the later rows of its record
// back in this run. A row that cannot be read, or whose write meets a conflict or any other
// error, is held: it stays, listed as pending and as held, with why it is held kept beside
// it, and every other row of its record stays behind it (all of them, before or after it,
// for a row that cannot be read); every other record's rows go on. Only a failure of the
// cache database stops the replay; rows replayed before it stay replayed.
//
// A row is held as a conflict only when another writer changed its record: the later rows
// of a record that were made on the record as the folder had it while an earlier row of it
// was held (they share that row's precondition) are moved onto what that row wrote when it
// lands, and land after it. A delete that removes a file whose tombstone is already its own
// in the folder (a crash came between its tombstone and its row's settling) is finished
// before its record's older rows, which it settles with it; when the folder stops that
// finish for now (workspace_unavailable), the record's rows all wait for it, none held, and a
// later replay finishes it. A write whose record's file
// cannot be read is held with "此记录在仓库中的文件无法读取，修好该文件后才能写入。".
// `root` as for apply_or_queue: a root out of reach leaves every row pending.
Result<RetryReport> flush_pending_operations(FileSystem& fs, WorkspaceCache& cache,
                                             const Uuid& workspace_id,
                                             const Result<FolderHandle>& root,
                                             const AttachmentCheck& named,
                                             ReplayScope scope = ReplayScope::Everything);

// The three above for the canonical root path, opened without following a link; a root
// that cannot be opened fails each write as unavailable, as an unreachable folder does.
// Whether an archive names a file is asked of a scan of the folder alone.
Result<AppliedOperation> apply_queued_operation(FileSystem& fs, std::string_view root,
                                                const QueuedWorkspaceOperation& operation);
Result<WorkspaceWriteResult> apply_or_queue(FileSystem& fs, WorkspaceCache& cache,
                                            const Uuid& workspace_id,
                                            const PendingOperationRow& row,
                                            std::string_view root,
                                            const QueuedWorkspaceOperation& operation);
Result<RetryReport> flush_pending_operations(FileSystem& fs, WorkspaceCache& cache,
                                             const Uuid& workspace_id, std::string_view root,
                                             ReplayScope scope = ReplayScope::Everything);

}  // namespace quillory
