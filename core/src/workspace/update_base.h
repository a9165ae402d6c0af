#pragma once

// What an update of one record builds on. An update is made under the service lock from the
// record as it is at that moment, not from an older snapshot the command read: another
// program's change to a field the command leaves alone survives, and only a change made
// between this read and the write itself is a conflict, caught by the write's precondition.
//
// A record with a queued write (one still waiting for the folder) is as that write leaves
// it: the update replaces the queued write, keeping its precondition and revision and
// carrying over the changes it does not make itself, so that the waiting write is not lost
// and a change of the file since it was queued still conflicts. A held write (one that
// cannot land) is no base: the update is built on the file and waits behind it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "base/uuid.h"
#include "cache/workspace_cache.h"
#include "model/document.h"
#include "model/entity_type.h"
#include "model/mutation.h"
#include "storage/file_system.h"

namespace quillory {

struct UpdateBase {
  // The record as the update sees it: the file, or the file with the queued write merged
  // onto it (the queued write alone when the file cannot be read).
  EntityDocument current;
  WritePrecondition precondition;
  // The revision the written record gets: the file's revision + 1, or the queued write's.
  uint64_t revision = 0;
  // The queued write this update replaces.
  std::optional<EntityMutation> queued;
  bool operator==(const UpdateBase&) const = default;
};

// Reads the base of an update of record `id` of `kind`, under the service lock. A record
// with neither a file nor a queued write (removed meanwhile), or whose last queued write
// removes it, answers "待提交操作与当前 Workspace 版本冲突。" (conflict); a file that
// cannot be read answers that error. A held queued row is passed over: the update builds on
// the file, or the record's waiting queued write, and its write then waits behind that row.
Result<UpdateBase> read_update_base(FileSystem& fs, WorkspaceCache& cache,
                                    const Uuid& workspace_id, std::string_view root,
                                    EntityType kind, const Uuid& id);

// The update `changes` as the replacement of the queued write `queued`: every field change
// and the body change of `queued` that `changes` leaves as they are (preserve) join it.
void carry_over(const EntityMutation& queued, EntityMutation& changes);

}  // namespace quillory
