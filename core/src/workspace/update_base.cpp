#include "workspace/update_base.h"

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cache/pending_queue.h"
#include "storage/workspace_paths.h"
#include "workspace/document_merge.h"
#include "workspace/entity_files.h"
#include "workspace/pending_replay.h"

namespace quillory {
namespace {

CommandError changed_meanwhile() { return CommandError::conflict(std::string(kQueuedConflictMessage)); }

// The record's file as it is now; none when there is no file.
Result<std::optional<StoredEntity>> read_current(FileSystem& fs, std::string_view root,
                                                 const std::string& relative) {
  Result<StoredEntity> stored = read_entity_file(fs, root, relative);
  if (stored.ok()) return std::optional<StoredEntity>(std::move(stored).value());
  // Looked at below the root without following a link, as the read itself was.
  FsResult<FileStat> there = fs.stat_beneath(std::string(root), relative);
  if (!there.ok() && there.error().is_not_found()) return std::optional<StoredEntity>();
  // A folder in the file's place is damage that no retry mends, as the replay judges it
  // when it holds a queued write of the record: the save says the same.
  if (there.ok() && there->type == FileType::Directory) return record_file_unreadable();
  return std::move(stored).error();
}

// The record's last queued operation that waits for the folder: one that can be read and
// is not held. None when the queue holds none for it. A held row is no base: the update is
// built on what is behind it (the file, or a write queued behind it) and queued after it.
Result<std::optional<QueuedWorkspaceOperation>> queued_operation_of(WorkspaceCache& cache,
                                                                    const Uuid& workspace_id,
                                                                    EntityType kind,
                                                                    const Uuid& id) {
  Result<std::vector<PendingOperationRow>> rows =
      select_rows_of_record(cache, workspace_id, entity_type_name(kind), id.to_string());
  if (!rows.ok()) return std::move(rows).error();
  // One record has at most one waiting row; should there be more, the last one is in force.
  for (auto row = rows->rbegin(); row != rows->rend(); ++row) {
    if (row->hold) continue;
    Result<QueuedWorkspaceOperation> operation = decode_pending_operation(*row);
    if (!operation.ok()) continue;
    return std::optional<QueuedWorkspaceOperation>(std::move(operation).value());
  }
  return std::optional<QueuedWorkspaceOperation>();
}

}  // namespace

Result<UpdateBase> read_update_base(FileSystem& fs, WorkspaceCache& cache,
                                    const Uuid& workspace_id, std::string_view root,
                                    EntityType kind, const Uuid& id) {
  Result<std::optional<QueuedWorkspaceOperation>> queued =
      queued_operation_of(cache, workspace_id, kind, id);
  if (!queued.ok()) return std::move(queued).error();
  Result<std::optional<StoredEntity>> file = read_current(fs, root, record_file_path(kind, id));

  if (*queued) {
    auto* write = std::get_if<WriteEntityOperation>(&**queued);
    // A queued removal: the record is gone as far as this program knows.
    if (write == nullptr) return changed_meanwhile();
    // The folder may be what kept the write queued; the write alone is then all there is.
    const StoredEntity* stored = file.ok() && *file ? &**file : nullptr;
    EntityDocument current = merge_mutation(write->mutation, stored ? &stored->document : nullptr);
    const uint64_t revision = write->mutation.envelope.revision;
    return UpdateBase{std::move(current), std::move(write->precondition), revision,
                      std::move(write->mutation)};
  }
  if (!file.ok()) return std::move(file).error();
  if (!*file) return changed_meanwhile();
  StoredEntity& stored = **file;
  const uint64_t revision = stored.version.revision + 1;
  return UpdateBase{std::move(stored.document), WritePrecondition::matches(stored.version),
                    revision, std::nullopt};
}

void carry_over(const EntityMutation& queued, EntityMutation& changes) {
  for (const FieldChange& change : queued.fields) {
    const FieldMutation* own = changes.find_field(change.key);
    if (own == nullptr || own->action == FieldMutation::Action::Preserve) {
      changes.set_field(change.key, change.change);
    }
  }
  if (changes.body.action == BodyMutation::Action::Preserve) changes.body = queued.body;
}

}  // namespace quillory
