#include "records/record_update.h"

#include <string>
#include <variant>

#include "base/timestamp.h"
#include "cache/pending_queue.h"
#include "model/queued_operation.h"
#include "records/record_index.h"
#include "workspace/entity_files.h"
#include "workspace/pending_replay.h"

namespace quillory {
namespace {

CommandError changed_since_snapshot() {
  return CommandError::conflict(std::string(kQueuedConflictMessage));
}

// The record's file as it is now; none when there is no file.
Result<std::optional<StoredEntity>> read_current(AppState& state, const std::string& relative) {
  return state.session().with_workspace_root(
      [&](FileSystem& fs, const std::string& root) -> Result<std::optional<StoredEntity>> {
        Result<StoredEntity> stored = read_entity_file(fs, root, relative);
        if (stored.ok()) return std::optional<StoredEntity>(std::move(stored).value());
        FsResult<FileStat> there = fs.stat_beneath(root, relative);
        if (!there.ok() && there.error().is_not_found()) return std::optional<StoredEntity>();
        return std::move(stored).error();
      });
}

// The record's queued write when `seen` is what it shows; none otherwise.
Result<std::optional<WriteEntityOperation>> queued_write_of(AppState& state, EntityType kind,
                                                            const EntityDocument& seen) {
  Result<std::vector<PendingOperationRow>> rows = state.session().list_pending_operations();
  if (!rows.ok()) return std::move(rows).error();
  const std::string id = seen.envelope.id.to_string();
  // One record has at most one row; should there be more, the last one is in force.
  for (auto row = rows->rbegin(); row != rows->rend(); ++row) {
    if (row->entity_id != id || row->entity_type != entity_type_name(kind)) continue;
    Result<QueuedWorkspaceOperation> operation = decode_pending_operation(*row);
    if (!operation.ok()) return std::move(operation).error();
    auto* write = std::get_if<WriteEntityOperation>(&*operation);
    if (write == nullptr || materialize_mutation(write->mutation) != seen) break;
    return std::optional<WriteEntityOperation>(std::move(*write));
  }
  return std::optional<WriteEntityOperation>();
}

// Field and body changes of the queued write that `changes` leaves as they are.
void carry_over(const EntityMutation& queued, EntityMutation& changes) {
  for (const FieldChange& change : queued.fields) {
    const FieldMutation* own = changes.find_field(change.key);
    if (own == nullptr || own->action == FieldMutation::Action::Preserve) {
      changes.set_field(change.key, change.change);
    }
  }
  if (changes.body.action == BodyMutation::Action::Preserve) changes.body = queued.body;
}

}  // namespace

Result<UpdateBase> resolve_update_base(AppState& state, EntityType kind, const EntityDocument& seen) {
  Result<std::optional<StoredEntity>> current =
      read_current(state, record_file_path(kind, seen.envelope.id));
  if (current.ok() && *current && (*current)->document == seen) {
    const EntityVersion& version = (*current)->version;
    return UpdateBase{WritePrecondition::matches(version), version.revision + 1, std::nullopt};
  }
  Result<std::optional<WriteEntityOperation>> queued = queued_write_of(state, kind, seen);
  if (!queued.ok()) return std::move(queued).error();
  if (*queued) {
    WriteEntityOperation& write = **queued;
    const uint64_t revision = write.mutation.envelope.revision;
    return UpdateBase{std::move(write.precondition), revision, std::move(write.mutation)};
  }
  if (!current.ok()) return std::move(current).error();
  return changed_since_snapshot();
}

Result<WorkspaceWriteResult> write_record_update(AppState& state, EntityType kind,
                                                 const EntityDocument& seen,
                                                 EntityMutation changes) {
  Result<UpdateBase> base = resolve_update_base(state, kind, seen);
  if (!base.ok()) return std::move(base).error();
  if (base->queued) carry_over(*base->queued, changes);
  EntityEnvelope& envelope = changes.envelope;
  envelope.schema_version = seen.envelope.schema_version;
  envelope.type = std::string(entity_type_name(kind));
  envelope.id = seen.envelope.id;
  envelope.revision = base->revision;
  // A body that stamped its write keeps one reading of the clock for the envelope and the
  // time fields it wrote.
  if (envelope.updated_at == Timestamp{}) envelope.updated_at = Timestamp::now();
  envelope.updated_by = write_actor(state);
  return state.session().apply_workspace_mutation(
      WriteEntityOperation{kind, std::move(changes), std::move(base->precondition)});
}

EntityDocument updated_record(const EntityDocument& seen, const EntityMutation& changes) {
  EntityMutation merged = document_to_mutation(seen);
  for (const FieldChange& change : changes.fields) {
    if (change.change.action != FieldMutation::Action::Preserve) merged.set_field(change.key, change.change);
  }
  if (changes.body.action != BodyMutation::Action::Preserve) merged.body = changes.body;
  merged.envelope.revision = seen.envelope.revision + 1;
  if (changes.envelope.updated_at != Timestamp{}) merged.envelope.updated_at = changes.envelope.updated_at;
  return materialize_mutation(merged);
}

Result<WriteMeta> finish_batch_update(AppState& state, EntityType kind, const EntityDocument& seen,
                                      EntityMutation changes) {
  Result<WorkspaceWriteResult> written = write_record_update(state, kind, seen, std::move(changes));
  if (!written.ok()) return std::move(written).error();
  return attach_pending_warning(std::move(written).value());
}

}  // namespace quillory
