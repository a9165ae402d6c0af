#include "workspace/pending_replay.h"

#include <utility>

#include "workspace/entity_files.h"
#include "workspace/tombstones.h"

namespace quillory {

namespace {

CommandError queued_conflict() { return CommandError::conflict(std::string(kQueuedConflictMessage)); }

}  // namespace

Result<MutationOutcome> apply_queued_operation(FileSystem& fs, std::string_view root,
                                            const QueuedWorkspaceOperation& operation) {
  if (const auto* write = std::get_if<WriteEntityOperation>(&operation)) {
    return write_entity_file(fs, root, write->kind, write->mutation, write->precondition);
  }
  const auto& tombstone = std::get<WriteTombstoneOperation>(operation);
  return write_tombstone_file(fs, root, tombstone.kind, tombstone.entity_id, tombstone.revision,
                              tombstone.updated_at, tombstone.updated_by, tombstone.precondition);
}

Result<WorkspaceWriteResult> apply_or_queue(FileSystem& fs, WorkspaceCache& cache,
                                            const Uuid& workspace_id,
                                            const PendingOperationRow& row,
                                            std::string_view root,
                                            const QueuedWorkspaceOperation& operation) {
  Result<MutationOutcome> written = apply_queued_operation(fs, root, operation);
  if (written.ok()) {
    if (written->is_conflict()) return queued_conflict();
    // An older queued write of this record would otherwise still be laid over the new
    // file in every snapshot, and its replay would conflict with the write just made.
    if (Status dropped = delete_pending_operations_of_record(cache, workspace_id,
                                                             row.entity_type, row.entity_id);
        !dropped) {
      return std::move(dropped).error();
    }
    return WorkspaceWriteResult{WorkspaceWriteResult::Applied{std::move(written).value()}};
  }
  if (written.error().code != ErrorCode::WorkspaceUnavailable) return std::move(written).error();
  if (Status queued = put_pending_operation(cache, workspace_id, row); !queued) {
    return std::move(queued).error();
  }
  return WorkspaceWriteResult{WorkspaceWriteResult::Queued{row.operation_id}};
}

Result<RetryReport> flush_pending_operations(FileSystem& fs, WorkspaceCache& cache,
                                             const Uuid& workspace_id, std::string_view root) {
  auto entries = list_queued_operations(cache, workspace_id);
  if (!entries.ok()) return std::move(entries).error();
  RetryReport report;
  for (QueuedOperationEntry& entry : *entries) {
    if (!entry.operation.ok()) return std::move(entry.operation).error();
    Result<MutationOutcome> written = apply_queued_operation(fs, root, *entry.operation);
    if (!written.ok()) {
      if (written.error().code != ErrorCode::WorkspaceUnavailable) {
        return std::move(written).error();
      }
      report.still_pending.push_back(std::move(entry.row.operation_id));
      continue;
    }
    if (written->is_conflict()) return queued_conflict();
    if (Status dropped = delete_pending_operation(cache, workspace_id, entry.row.operation_id);
        !dropped) {
      return std::move(dropped).error();
    }
    report.committed.push_back(std::move(entry.row.operation_id));
  }
  return report;
}

}  // namespace quillory
