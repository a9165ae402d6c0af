#pragma once

// The one way a command updates a record. The body reads the record from a snapshot,
// decides what to change and builds its answer from what it read; by the time it writes,
// another program (a sync client, an editor) may have changed the file. The update is
// therefore made under one hold of the workspace service's lock from the file as it is
// then: the command's field and body changes go onto that document, a change the other
// program made to a field the command leaves alone survives, and the write is conditional
// on the version just read, so only a change between that read and the write answers
// "待提交操作与当前 Workspace 版本冲突。" (conflict). Nothing is ever overwritten unseen.
//
// A record that the local queue holds a write for (one still waiting for the folder) is
// updated by replacing that queued write: the new write keeps its precondition and
// revision, and carries over the field changes it does not make itself, so neither the
// waiting write nor the other program's change is lost.

#include <utility>

#include "base/result.h"
#include "model/document.h"
#include "model/entity_type.h"
#include "model/mutation.h"
#include "records/write_outcomes.h"
#include "workspace/write_results.h"

namespace quillory {

class AppState;

// Writes `changes` (field and body changes, made onto the record as it is now; the envelope
// is filled here: the record's id and type, the next revision, the device as writer, and
// the time: the one the body stamped into `changes.envelope.updated_at`, else now) as an
// update of the record `seen` names. The record removed meanwhile answers conflict.
Result<WorkspaceWriteResult> write_record_update(AppState& state, EntityType kind,
                                                 const EntityDocument& seen,
                                                 EntityMutation changes);

// What an update of `seen` by `changes` stores when the file is still as seen, for the view
// a command answers before the write: the fields with the changes laid over them, stamped
// with the changes' time.
EntityDocument updated_record(const EntityDocument& seen, const EntityMutation& changes);

// write_record_update answered as a write meta, for commands that write several records.
Result<WriteMeta> finish_batch_update(AppState& state, EntityType kind, const EntityDocument& seen,
                                      EntityMutation changes);

// write_record_update answered with the view the body built from `seen` and `changes`; the
// view is answered as it is, whatever else the file held when it was written.
template <class View>
Result<MutationResult<View>> finish_update(AppState& state, EntityType kind,
                                           const EntityDocument& seen, EntityMutation changes,
                                           View view) {
  Result<WriteMeta> meta = finish_batch_update(state, kind, seen, std::move(changes));
  if (!meta.ok()) return std::move(meta).error();
  return mutation_result<View>(std::move(view), std::move(meta).value());
}

}  // namespace quillory
