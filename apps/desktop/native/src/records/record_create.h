#pragma once

// The write request of a record that does not exist yet, and the time text every write
// stores. One reading of the clock stamps the envelope and the time fields of one write.

#include "base/timestamp.h"
#include "json/value.h"
#include "model/entity_type.h"
#include "model/mutation.h"
#include "state/app_state.h"

namespace quillory {

// A new random id (version 4), revision 1, schema 1, the device as writer (write_actor),
// stamped `now`, with the empty text as body; the caller sets the fields.
EntityMutation new_record_mutation(EntityType kind, const Timestamp& now, const AppState& state);

// `now` as the record fields store it: UTC with the offset "+00:00" and 0, 3, 6 or 9
// fraction digits ("2024-05-01T08:30:00.123+00:00").
json::Value written_time(const Timestamp& now);

// Sets one field of a write request to a value.
void set_field(EntityMutation& mutation, std::string key, json::Value value);
// Removes one field of a record by a write request.
void remove_field(EntityMutation& mutation, std::string key);

}  // namespace quillory
