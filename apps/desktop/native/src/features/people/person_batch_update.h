#pragma once

// batch_update_persons: one set of changes (or a delete) for many persons, each written on
// its own; persons that cannot be written are skipped and counted, the others stay written.

#include "base/result.h"
#include "features/people/person_batch.h"
#include "model/document.h"
#include "model/mutation.h"
#include "records/record_index.h"
#include "shapes/mutation_result.h"
#include "state/app_state.h"

namespace quillory {

// The changes the batch makes to one person, the way a single update makes them: the
// organization and tags resolved against the records that exist, the levels clamped into
// 1 to 5, `source` trimmed (blank removes it); `relationship_type`, `city` and `title` as
// sent, an empty text stored as such.
EntityMutation person_batch_changes(const EntityDocument& person, const PersonBatchPayload& payload,
                                    const IndexedSnapshot& records);

Result<MutationResult<PersonBatchResult>> batch_update_persons(PersonBatchPayload payload,
                                                               AppState& state);

}  // namespace quillory
