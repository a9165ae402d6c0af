#include "workspace/pending_replay.h"

#include <utility>

#include "storage/attachments.h"
#include "storage/path_components.h"
#include "workspace/entity_files.h"
#include "workspace/tombstones.h"

namespace quillory {

namespace {

CommandError queued_conflict() { return CommandError::conflict(std::string(kQueuedConflictMessage)); }

}  // namespace

Result<MutationOutcome> apply_queued_operation(FileSystem& fs, const FolderHandle& root,
                                               const QueuedWorkspaceOperation& operation) {
  if (const auto* write = std::get_if<WriteEntityOperation>(&operation)) {
    return write_entity_file(fs, root, write->kind, write->mutation, write->precondition);
  }
  if (const auto* tombstone = std::get_if<WriteTombstoneOperation>(&operation)) {
    return write_tombstone_file(fs, root, tombstone->kind, tombstone->entity_id,
                                tombstone->revision, tombstone->updated_at, tombstone->updated_by,
                                tombstone->precondition);
  }
  const std::string name = std::get<RemoveAttachmentOperation>(operation).name.to_string();
  if (Status removed = remove_attachment_file(fs, root, name); !removed.ok()) {
    return std::move(removed).error();
  }
  return MutationOutcome::updated(
      join_path(join_path(root.path(), kAttachmentFolderName), name), EntityVersion{});
}

namespace {

// The root for the path forms: a root that cannot be opened is a folder out of reach.
Result<FolderHandle> open_root(FileSystem& fs, std::string_view root) {
  FsResult<FolderHandle> top = fs.open_folder(std::string(root), LinkPolicy::NoFollow);
  if (top.ok()) return std::move(top).value();
  return CommandError::unavailable("工作区不可访问：" + top.error().text());
}

Result<MutationOutcome> apply_at(FileSystem& fs, const Result<FolderHandle>& root,
                                 const QueuedWorkspaceOperation& operation) {
  if (!root.ok()) return root.error();
  return apply_queued_operation(fs, *root, operation);
}

Result<WorkspaceWriteResult> settle(WorkspaceCache& cache, const Uuid& workspace_id,
                                    const PendingOperationRow& row,
                                    Result<MutationOutcome> written) {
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

Result<RetryReport> replay(FileSystem& fs, WorkspaceCache& cache, const Uuid& workspace_id,
                           const Result<FolderHandle>& root) {
  auto entries = list_queued_operations(cache, workspace_id);
  if (!entries.ok()) return std::move(entries).error();
  RetryReport report;
  for (QueuedOperationEntry& entry : *entries) {
    if (!entry.operation.ok()) return std::move(entry.operation).error();
    Result<MutationOutcome> written = apply_at(fs, root, *entry.operation);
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

}  // namespace

Result<WorkspaceWriteResult> apply_or_queue(FileSystem& fs, WorkspaceCache& cache,
                                            const Uuid& workspace_id,
                                            const PendingOperationRow& row,
                                            const Result<FolderHandle>& root,
                                            const QueuedWorkspaceOperation& operation) {
  return settle(cache, workspace_id, row, apply_at(fs, root, operation));
}

Result<RetryReport> flush_pending_operations(FileSystem& fs, WorkspaceCache& cache,
                                             const Uuid& workspace_id,
                                             const Result<FolderHandle>& root) {
  return replay(fs, cache, workspace_id, root);
}

Result<MutationOutcome> apply_queued_operation(FileSystem& fs, std::string_view root,
                                               const QueuedWorkspaceOperation& operation) {
  return apply_at(fs, open_root(fs, root), operation);
}

Result<WorkspaceWriteResult> apply_or_queue(FileSystem& fs, WorkspaceCache& cache,
                                            const Uuid& workspace_id,
                                            const PendingOperationRow& row,
                                            std::string_view root,
                                            const QueuedWorkspaceOperation& operation) {
  return settle(cache, workspace_id, row, apply_at(fs, open_root(fs, root), operation));
}

Result<RetryReport> flush_pending_operations(FileSystem& fs, WorkspaceCache& cache,
                                             const Uuid& workspace_id, std::string_view root) {
  return replay(fs, cache, workspace_id, open_root(fs, root));
}

}  // namespace quillory
