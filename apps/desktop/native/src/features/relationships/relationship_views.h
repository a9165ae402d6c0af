#pragma once

// Relationship views from stored relationship records. Records written by other tools or
// older versions never fail a view: absent or mistyped values take their defaults, and an
// end whose person is gone or whose stored id is no UUID shows as such.

#include <cstdint>
#include <optional>

#include "features/relationships/relationship_shapes.h"
#include "model/document.h"
#include "records/record_index.h"

namespace quillory {

RelationshipView build_relationship_view(const EntityDocument& relationship,
                                         const IndexedSnapshot& records);

// The row of `relationship` seen from the person numbered `person_id`: the other end is the
// target when the person is the source (also for a link of a person with itself), else the
// source. None when the person is at neither end or either stored end is no UUID.
std::optional<PersonRelationshipView> build_person_relationship_row(
    int64_t person_id, const EntityDocument& relationship, const IndexedSnapshot& records);

}  // namespace quillory
