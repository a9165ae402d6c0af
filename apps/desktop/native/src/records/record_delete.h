#pragma once

// The whole of a delete command: the one record of the kind with the page's number gets
// its tombstone, which must not exist yet, under the record's revision as the snapshot
// shows it and the device as writer.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "base/uuid.h"
#include "model/entity_type.h"
#include "records/record_index.h"
#include "shapes/mutation_result.h"

namespace quillory {

class AppState;

// With a snapshot the body already holds. With `remove_attachment`, that uploaded file
// goes with the record (see delete_entity_result).
Result<MutationResult<NoData>> delete_record(AppState& state, const IndexedSnapshot& records,
                                             EntityType kind, int64_t numeric_id,
                                             std::string_view not_found_message,
                                             std::optional<Uuid> remove_attachment = std::nullopt);
// Takes a snapshot of its own.
Result<MutationResult<NoData>> delete_record(AppState& state, EntityType kind, int64_t numeric_id,
                                             std::string_view not_found_message);

}  // namespace quillory
