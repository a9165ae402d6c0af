#include "workspace/pending_replay.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "storage/attachments.h"
#include "storage/path_components.h"
#include "workspace/attachment_names.h"
#include "workspace/entity_files.h"
#include "workspace/scan.h"
#include "workspace/tombstone_check.h"
#include "workspace/tombstones.h"

namespace quillory {

namespace {

CommandError queued_conflict() { return CommandError::conflict(std::string(kQueuedConflictMessage)); }

std::string kept_file_warning(const std::string& name) {
  return "附件仍被其他档案引用，未删除：" + std::string(kAttachmentFolderName) + "/" + name;
}

// Removes the file unless a live archive other than `except` names it; answers the
// warning of a kept file. A removal that is not flushed, or a check that cannot tell, fails.
Result<std::optional<std::string>> remove_unless_named(FileSystem& fs, const FolderHandle& root,
                                                       const Uuid& file,
                                                       const std::optional<Uuid>& except,
                                                       const AttachmentCheck& named) {
  Result<bool> in_use = named(file, except);
  if (!in_use.ok()) return std::move(in_use).error();
  const std::string name = file.to_string();
  if (*in_use) return std::optional<std::string>(kept_file_warning(name));
  if (Status removed = remove_attachment_file(fs, root, name); !removed.ok()) {
    return std::move(removed).error();
  }
  return std::optional<std::string>();
}

}  // namespace

CommandError record_file_unreadable() {
  return CommandError::corrupt(std::string(kHeldFileUnreadableMessage));
}

Result<AppliedOperation> apply_queued_operation(FileSystem& fs, const FolderHandle& root,
                                                const QueuedWorkspaceOperation& operation,
                                                const AttachmentCheck& named) {
  if (const auto* write = std::get_if<WriteEntityOperation>(&operation)) {
    Result<MutationOutcome> written =
        write_entity_file(fs, root, write->kind, write->mutation, write->precondition);
    if (!written.ok()) return std::move(written).error();
    return AppliedOperation{std::move(written).value(), std::nullopt};
  }
  if (const auto* tombstone = std::get_if<WriteTombstoneOperation>(&operation)) {
    Result<MutationOutcome> written = write_tombstone_file(
        fs, root, tombstone->kind, tombstone->entity_id, tombstone->revision,
        tombstone->updated_at, tombstone->updated_by, tombstone->precondition);
    if (!written.ok()) return std::move(written).error();
    // The file goes only once the record is deleted in the folder: after a conflict the
    // record may live on and still name it.
    if (!tombstone->remove_attachment || written->is_conflict()) {
      return AppliedOperation{std::move(written).value(), std::nullopt};
    }
    Result<std::optional<std::string>> removed = remove_unless_named(
        fs, root, *tombstone->remove_attachment, tombstone->entity_id, named);
    if (!removed.ok()) return std::move(removed).error();
    return AppliedOperation{std::move(written).value(), std::move(removed).value()};
  }
  const Uuid& file = std::get<RemoveAttachmentOperation>(operation).name;
  Result<std::optional<std::string>> removed =
      remove_unless_named(fs, root, file, std::nullopt, named);
  if (!removed.ok()) return std::move(removed).error();
  return AppliedOperation{
      MutationOutcome::updated(
          join_path(join_path(root.path(), kAttachmentFolderName), file.to_string()),
          EntityVersion{}),
      std::move(removed).value()};
}

namespace {

// The root for the path forms: a root that cannot be opened is a folder out of reach.
Result<FolderHandle> open_root(FileSystem& fs, std::string_view root) {
  FsResult<FolderHandle> top = fs.open_folder(std::string(root), LinkPolicy::NoFollow);
  if (top.ok()) return std::move(top).value();
  return CommandError::unavailable("工作区不可访问：" + top.error().text());
}

// For the path forms: the archives the folder holds, from a scan of it.
AttachmentCheck scanned_check(FileSystem& fs, std::string_view root) {
  return [&fs, root = std::string(root)](const Uuid& name,
                                         const std::optional<Uuid>& except) -> Result<bool> {
    Result<WorkspaceSnapshot> scanned = scan_workspace(fs, root);
    if (!scanned.ok()) return attachment_use_unknown(scanned.error().message);
    return archive_names_attachment(*scanned, name, except);
  };
}

Result<AppliedOperation> apply_at(FileSystem& fs, const Result<FolderHandle>& root,
                                  const QueuedWorkspaceOperation& operation,
                                  const AttachmentCheck& named) {
  if (!root.ok()) return root.error();
  return apply_queued_operation(fs, *root, operation, named);
}

Result<WorkspaceWriteResult> queued(WorkspaceCache& cache, const Uuid& workspace_id,
                                    const PendingOperationRow& row, bool behind_held = false) {
  if (Status put = put_pending_operation(cache, workspace_id, row); !put) {
    return std::move(put).error();
  }
  return WorkspaceWriteResult{WorkspaceWriteResult::Queued{row.operation_id, behind_held}, {}};
}

Result<WorkspaceWriteResult> settle(WorkspaceCache& cache, const Uuid& workspace_id,
                                    const PendingOperationRow& row,
                                    Result<AppliedOperation> written) {
  if (written.ok()) {
    if (written->outcome.is_conflict()) return queued_conflict();
    // An older queued write of this record would otherwise still be laid over the new
    // file in every snapshot, and its replay would conflict with the write just made.
    if (Status dropped = delete_pending_operations_of_record(cache, workspace_id,
                                                             row.entity_type, row.entity_id);
        !dropped) {
      return std::move(dropped).error();
    }
    WorkspaceWriteResult result{WorkspaceWriteResult::Applied{std::move(written->outcome)}, {}};
    if (written->warning) result.warnings.push_back(std::move(*written->warning));
    return result;
  }
  // Told as the replay tells a queued write of the record that meets the same.
  if (written.error().code == ErrorCode::CorruptData) return record_file_unreadable();
  if (written.error().code != ErrorCode::WorkspaceUnavailable) return std::move(written).error();
  return queued(cache, workspace_id, row);
}

// A delete that removes a file is in the queue before its tombstone is written and leaves
// it only once the file is gone and its folder flushed (or the file is kept, named by a
// live archive): a power cut between the two leaves the row, whose replay removes the file,
// never a deleted record's file without one. The row is put beside the record's older rows
// so that a delete that is refused leaves the queue as it was; a cut before the refusal
// took the row out leaves both, and the cache's opening keeps them both.
Result<WorkspaceWriteResult> written_ahead(FileSystem& fs, WorkspaceCache& cache,
                                           const Uuid& workspace_id,
                                           const PendingOperationRow& row,
                                           const Result<FolderHandle>& root,
                                           const QueuedWorkspaceOperation& operation,
                                           const AttachmentCheck& named) {
  if (Status put = add_pending_operation(cache, workspace_id, row); !put) {
    return std::move(put).error();
  }
  Result<AppliedOperation> written = apply_at(fs, root, operation, named);
  // Every failure once the tombstone is in is workspace_unavailable (the removal or the
  // check): any other failure, or a conflict, came before anything was written.
  const bool refused = written.ok() ? written->outcome.is_conflict()
                                    : written.error().code != ErrorCode::WorkspaceUnavailable;
  if (refused) {
    Status dropped = delete_pending_operation(cache, workspace_id, row.operation_id);
    if (!dropped && dropped.error().code != ErrorCode::NotFound) return std::move(dropped).error();
  }
  return settle(cache, workspace_id, row, std::move(written));
}

// What one replay keeps track of as it goes through the queue.
class Replay {
 public:
  Replay(WorkspaceCache& cache, const Uuid& workspace_id, ReplayScope scope,
         std::vector<QueuedOperationEntry>& entries)
      : cache_(cache), workspace_id_(workspace_id), entries_(entries) {
    records_.reserve(entries.size());
    for (const QueuedOperationEntry& entry : entries) records_.push_back(record_of(entry.row));
    // Learnt before the first row is tried: which records a row holds whatever its place.
    held_records_ = records_kept_back(entries, records_, scope == ReplayScope::Waiting);
  }

  const std::optional<QueuedRecord>& record(size_t i) const { return records_[i]; }

  bool kept_back(size_t i) const {
    const std::optional<QueuedRecord>& record = records_[i];
    return record && (held_records_.contains(*record) || stayed_.contains(*record));
  }

  // Row i stays queued; `why` holds it, or it only waits (for the folder, or behind an
  // earlier row of its record) and keeps whatever hold it had. A row of a record whose delete
  // is in the folder and waits to be finished waits for that alone: a hold from before (an
  // older row that met that very tombstone) no longer tells why it is there.
  Status stays(size_t i, std::optional<RowHold> why) {
    const PendingOperationRow& row = entries_[i].row;
    std::optional<RowHold> hold = why ? why : row.hold;
    if (records_[i]) {
      stayed_.insert(*records_[i]);
      if (!why && finishing_.contains(*records_[i])) hold.reset();
    }
    if (row.hold != hold) {
      if (Status kept = set_pending_hold(cache_, workspace_id_, row, hold); !kept) {
        // Gone meanwhile (another program's doing): nothing of it is left to tell.
        if (kept.error().code == ErrorCode::NotFound) return {};
        return kept;
      }
      report.holds_changed = true;
    }
    report.still_pending.push_back(row.operation_id);
    if (hold) report.held.push_back(row.operation_id);
    return {};
  }

  // The written-ahead delete of row i's record is in the folder, and its finish waits for
  // the folder: row i and every later row of the record stay, waiting for it.
  Status waits_to_finish(size_t i) {
    finishing_.insert(*records_[i]);
    return stays(i, std::nullopt);
  }

  // Row i reached the folder. The later rows of its record that were made on the record as
  // it stood before it (they waited behind it while it was held) are made on what it wrote
  // instead, in the same transaction that takes it out of the queue: they land after it,
  // and only another writer's change still meets them as a conflict.
  Status landed(size_t i, AppliedOperation& applied) {
    auto transaction = sqlite::Transaction::begin(cache_.connection());
    if (!transaction) return std::move(transaction).error();
    if (Status moved = move_later_rows(i, applied.outcome); !moved) return moved;
    if (Status dropped = drop(i); !dropped) return dropped;
    if (Status committed = transaction->commit(); !committed) return committed;
    if (applied.warning) report.warnings.push_back(std::move(*applied.warning));
    return {};
  }

  // The written-ahead delete at `last` is in the folder: it and the earlier rows of its
  // record, which it supersedes, leave the queue together.
  Status settled_with(size_t last, AppliedOperation& applied) {
    auto transaction = sqlite::Transaction::begin(cache_.connection());
    if (!transaction) return std::move(transaction).error();
    for (size_t i = 0; i <= last; ++i) {
      if (done_[i] || records_[i] != records_[last]) continue;
      if (Status dropped = drop(i); !dropped) return dropped;
    }
    if (Status committed = transaction->commit(); !committed) return committed;
    if (applied.warning) report.warnings.push_back(std::move(*applied.warning));
    return {};
  }

  bool done(size_t i) const { return done_[i]; }

  RetryReport report;

 private:
  Status drop(size_t i) {
    const PendingOperationRow& row = entries_[i].row;
    Status dropped = delete_pending_operation(cache_, workspace_id_, row.operation_id);
    // A row another program took out meanwhile is out all the same.
    if (!dropped && dropped.error().code != ErrorCode::NotFound) return dropped;
    if (row.hold) report.holds_changed = true;
    report.committed.push_back(row.operation_id);
    done_[i] = true;
    return {};
  }

  Status move_later_rows(size_t i, const MutationOutcome& outcome) {
    const auto* landed = std::get_if<WriteEntityOperation>(&*entries_[i].operation);
    const std::optional<EntityVersion> written = outcome.version();
    if (landed == nullptr || !written || !records_[i]) return {};
    for (size_t j = i + 1; j < entries_.size(); ++j) {
      if (records_[j] != records_[i] || !entries_[j].operation.ok()) continue;
      auto* later = std::get_if<WriteEntityOperation>(&*entries_[j].operation);
      if (later == nullptr || later->precondition != landed->precondition) continue;
      later->precondition = WritePrecondition::matches(*written);
      later->mutation.envelope.revision = written->revision + 1;
      Result<PendingOperationRow> moved =
          encode_queued_operation(entries_[j].row.operation_id, *later);
      if (!moved) {
        entries_[j].operation = std::move(moved).error();
        continue;
      }
      PendingOperationRow& row = entries_[j].row;
      row.operation_json = std::move(moved->operation_json);
      row.expected_revision = moved->expected_revision;
      if (Status kept = replace_pending_operation(cache_, workspace_id_, row); !kept) {
        if (kept.error().code != ErrorCode::NotFound) return kept;
      }
    }
    return {};
  }

  WorkspaceCache& cache_;
  const Uuid& workspace_id_;
  std::vector<QueuedOperationEntry>& entries_;
  std::vector<std::optional<QueuedRecord>> records_;
  std::vector<bool> done_ = std::vector<bool>(entries_.size(), false);
  std::set<QueuedRecord> held_records_;
  // Records with a row that stayed in this run: their later rows wait behind it.
  std::set<QueuedRecord> stayed_;
  // Records whose delete is in the folder and waits to be finished.
  std::set<QueuedRecord> finishing_;
};

RowHold hold_of(const CommandError& error) { return RowHold{error.code, error.message}; }

// Why a write that can be read cannot land, as the person reads it: a record whose file (or
// tombstone, or what stands in the file's place) cannot be read is told so, not with the
// reader's own detail.
RowHold hold_of_write(const CommandError& error) {
  if (error.code == ErrorCode::CorruptData) return hold_of(record_file_unreadable());
  return hold_of(error);
}

// A delete that removes a file is written ahead of its try, beside its record's older rows:
// a crash after its tombstone reached the folder and before its row was settled leaves it
// behind those rows, whose replay would meet its very tombstone. Such a delete is found by
// its record having a tombstone, finished first, and settles the older rows with it.
// Whether that tombstone is its own is the finish's to tell: a delete made on no tombstone
// (every delete this program makes) finds its own unchanged, and any other, another
// computer's among them, a conflict, which writes nothing and leaves the rows to go in their
// order. Answers, for each record with one, the index of that delete.
std::map<QueuedRecord, size_t> deletes_already_in(FileSystem& fs, const FolderHandle& root,
                                                  const std::vector<QueuedOperationEntry>& entries,
                                                  const Replay& replay) {
  std::map<QueuedRecord, size_t> found;
  std::set<QueuedRecord> seen;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::optional<QueuedRecord>& record = replay.record(i);
    if (!record) continue;
    // Only one with an older row of its record matters: alone, it replays in its turn.
    const bool has_older = !seen.insert(*record).second;
    if (!has_older || found.contains(*record) || replay.kept_back(i)) continue;
    if (!entries[i].operation.ok() || !removes_a_file(*entries[i].operation)) continue;
    const auto& tombstone = std::get<WriteTombstoneOperation>(*entries[i].operation);
    if (tombstone.precondition.kind != WritePrecondition::Kind::Absent) continue;
    Result<bool> in = entity_is_tombstoned(fs, root, tombstone.kind, tombstone.entity_id);
    if (in.ok() && *in) found.emplace(*record, i);
  }
  return found;
}

}  // namespace

Result<WorkspaceWriteResult> apply_or_queue(FileSystem& fs, WorkspaceCache& cache,
                                            const Uuid& workspace_id,
                                            const PendingOperationRow& row,
                                            const Result<FolderHandle>& root,
                                            const QueuedWorkspaceOperation& operation,
                                            const AttachmentCheck& named) {
  // A held row of the record (one that cannot be read may be a later release's write of
  // it; one that met a conflict waits for the person) was made before this write: this
  // write waits behind it rather than overtake it.
  Result<bool> held = record_is_held(cache, workspace_id, row.entity_type, row.entity_id);
  if (!held.ok()) return std::move(held).error();
  if (*held) return queued(cache, workspace_id, row, true);
  if (removes_a_file(operation)) {
    return written_ahead(fs, cache, workspace_id, row, root, operation, named);
  }
  return settle(cache, workspace_id, row, apply_at(fs, root, operation, named));
}

Result<RetryReport> flush_pending_operations(FileSystem& fs, WorkspaceCache& cache,
                                             const Uuid& workspace_id,
                                             const Result<FolderHandle>& root,
                                             const AttachmentCheck& named, ReplayScope scope) {
  auto entries = list_queued_operations(cache, workspace_id);
  if (!entries.ok()) return std::move(entries).error();
  Replay replay(cache, workspace_id, scope, *entries);
  std::map<QueuedRecord, size_t> deletes_in;
  if (root.ok()) deletes_in = deletes_already_in(fs, *root, *entries, replay);
  for (size_t i = 0; i < entries->size(); ++i) {
    if (replay.done(i)) continue;
    QueuedOperationEntry& entry = (*entries)[i];
    if (!entry.operation.ok()) {
      replay.report.unreadable.push_back(entry.row.operation_id);
      if (Status s = replay.stays(i, hold_of(entry.operation.error())); !s) {
        return std::move(s).error();
      }
      continue;
    }
    if (replay.kept_back(i)) {
      if (Status s = replay.stays(i, std::nullopt); !s) return std::move(s).error();
      continue;
    }
    auto in = replay.record(i) ? deletes_in.find(*replay.record(i)) : deletes_in.end();
    if (in != deletes_in.end()) {
      const size_t last = in->second;
      deletes_in.erase(in);
      Result<AppliedOperation> finished = apply_at(fs, root, *(*entries)[last].operation, named);
      if (finished.ok() && !finished->outcome.is_conflict()) {
        if (Status s = replay.settled_with(last, *finished); !s) return std::move(s).error();
        continue;
      }
      // The tombstone is in and only the folder stopped the rest (the file's removal, its
      // flush, the look for an archive that names it): tried in their order, the older rows
      // would meet that tombstone as another writer's.
      if (!finished.ok() && finished.error().code == ErrorCode::WorkspaceUnavailable) {
        if (Status s = replay.waits_to_finish(i); !s) return std::move(s).error();
        continue;
      }
      // Not its own tombstone (another computer's delete, or another program's change): the
      // rows go in their order, as any others.
    }
    Result<AppliedOperation> written = apply_at(fs, root, *entry.operation, named);
    if (written.ok() && !written->outcome.is_conflict()) {
      if (Status s = replay.landed(i, *written); !s) return std::move(s).error();
      continue;
    }
    // The folder out of reach keeps the row waiting as it was; anything else holds it.
    std::optional<RowHold> why;
    if (!written.ok() && written.error().code != ErrorCode::WorkspaceUnavailable) {
      why = hold_of_write(written.error());
    } else if (written.ok()) {
      why = hold_of(queued_conflict());
    }
    if (Status s = replay.stays(i, std::move(why)); !s) return std::move(s).error();
  }
  return std::move(replay.report);
}

Result<AppliedOperation> apply_queued_operation(FileSystem& fs, std::string_view root,
                                                const QueuedWorkspaceOperation& operation) {
  return apply_at(fs, open_root(fs, root), operation, scanned_check(fs, root));
}

Result<WorkspaceWriteResult> apply_or_queue(FileSystem& fs, WorkspaceCache& cache,
                                            const Uuid& workspace_id,
                                            const PendingOperationRow& row,
                                            std::string_view root,
                                            const QueuedWorkspaceOperation& operation) {
  return apply_or_queue(fs, cache, workspace_id, row, open_root(fs, root), operation,
                        scanned_check(fs, root));
}

Result<RetryReport> flush_pending_operations(FileSystem& fs, WorkspaceCache& cache,
                                             const Uuid& workspace_id, std::string_view root,
                                             ReplayScope scope) {
  return flush_pending_operations(fs, cache, workspace_id, open_root(fs, root),
                                  scanned_check(fs, root), scope);
}

}  // namespace quillory
