#pragma once

// The one way a command updates a record it read from a snapshot. The body reads the
// record, decides what to change and builds its answer from what it read; by the time it
// writes, another program (a sync client, an editor) may have changed the file. Writing
// under the file's version as it is *then* would silently throw that change away. So the
// write is conditional on the version the snapshot showed, and a record that changed
// since answers "待提交操作与当前 Workspace 版本冲突。" (conflict) instead.
//
// A record the snapshot showed from the local queue (a write still waiting for the folder)
// is updated by replacing that queued write: the new write keeps its precondition and
// revision, and carries over the field changes it does not make itself, so neither the
// waiting write nor the other program's change is lost.

#include <utility>

#include "base/result.h"
#include "model/document.h"
#include "model/entity_type.h"
#include "model/mutation.h"
#include "records/write_outcomes.h"
#include "state/app_state.h"
#include "workspace/write_results.h"

namespace quillory {

// What an update is written against.
struct UpdateBase {
  WritePrecondition precondition;
  // The revision the written record gets: the seen file's revision + 1, or the revision of
  // the queued write it replaces.
  uint64_t revision = 0;
  // The queued write of the record that this update replaces.
  std::optional<EntityMutation> queued;
  bool operator==(const UpdateBase&) const = default;
};

// Finds the version `seen` was read at: the file when it still holds exactly `seen`, else
// the record's queued write when that is what `seen` shows. Otherwise the record changed
// since the snapshot: conflict; a file that cannot be read at all answers that error.
Result<UpdateBase> resolve_update_base(AppState& state, EntityType kind, const EntityDocument& seen);

// Writes `changes` (field and body changes; the envelope is filled here: the record's id
// and type, the next revision, the device as writer, and the time: the one the body
// stamped into `changes.envelope.updated_at`, else now) as an update of `seen`.
Result<WorkspaceWriteResult> write_record_update(AppState& state, EntityType kind,
                                                 const EntityDocument& seen,
                                                 EntityMutation changes);

// What an update of `seen` by `changes` stores, for the view a command answers before the
// write: the fields with the changes laid over them, stamped with the changes' time.
EntityDocument updated_record(const EntityDocument& seen, const EntityMutation& changes);

// write_record_update answered as a write meta, for commands that write several records.
Result<WriteMeta> finish_batch_update(AppState& state, EntityType kind, const EntityDocument& seen,
                                      EntityMutation changes);

// write_record_update answered with the view the body built from `seen` and `changes`.
template <class View>
Result<MutationResult<View>> finish_update(AppState& state, EntityType kind,
                                           const EntityDocument& seen, EntityMutation changes,
                                           View view) {
  Result<WriteMeta> meta = finish_batch_update(state, kind, seen, std::move(changes));
  if (!meta.ok()) return std::move(meta).error();
  return mutation_result<View>(std::move(view), std::move(meta).value());
}

}  // namespace quillory
