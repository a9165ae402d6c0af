/*
 * Carries a command's field and body changes onto a record through the workspace service's
 * update_record, and previews what such an update stores. write_record_update hands the service a
 * callback that receives the current document and completes the envelope of the changes.
 * finish_batch_update turns that result into write metadata, and the header's finish_update adds
 * the command's view to it.
 */
#include "records/record_update.h"

#include "base/timestamp.h"
#include "state/app_state.h"
#include "workspace/workspace_service.h"

namespace quillory {

Result<WorkspaceWriteResult> write_record_update(AppState& state, EntityType kind,
                                                 const EntityDocument& seen,
                                                 EntityMutation changes) {
  const Uuid writer = write_actor(state);
  return state.workspace().update_record(
      kind, seen.envelope.id, [&](const EntityDocument& current) -> Result<EntityMutation> {
        EntityEnvelope& envelope = changes.envelope;
        // The schema version is taken from the document as it is now, not from `seen`.
        envelope.schema_version = current.envelope.schema_version;
        // A body that stamped its write keeps one reading of the clock for the envelope and
        // the time fields it wrote.
        if (envelope.updated_at == Timestamp{}) envelope.updated_at = Timestamp::now();
        envelope.updated_by = writer;
        return std::move(changes);
      });
}

// The preview starts from `seen` as a mutation and lays over it only changes that are not
// Preserve. The revision is always seen's plus one, so 3 gives 4. An unstamped change keeps seen's
// updated_at here, while the real write stamps now.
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
