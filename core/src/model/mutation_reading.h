#pragma once

// Write requests read back from JSON values whose objects keep their members in text order
// (the queued-operation reader holds them so). Members may come in any order; other names
// are ignored; a name given twice is a fault; a missing one is reported, the first in
// declared order. Each reader answers the fault's text or nothing.

#include <string>

#include "model/mutation.h"
#include "model/strict_reading.h"

namespace quillory {

Fault read_entity_mutation(const json::Value& value, EntityMutation& out);
Fault read_write_precondition(const json::Value& value, WritePrecondition& out);

// Fields shared with the queued tombstone write.
Fault read_u64_field(const json::Value& value, uint64_t& out);
Fault read_time_field(const json::Value& value, Timestamp& out);

}  // namespace quillory
