#pragma once

// What a conditional write stores and when it may skip the write: the merge of a mutation
// onto the current record, and the content equality that makes a write `Unchanged`.

#include <string_view>

#include "json/value.h"
#include "model/document.h"
#include "model/mutation.h"

namespace quillory {

// The record the file is to hold after the write. `current` is the record as stored, or
// null when there is none. The envelope is the mutation's as a whole: the store stamps
// nothing, it only checks the revision.
EntityDocument merge_mutation(const EntityMutation& mutation, const EntityDocument* current);

// Same content for the file at `target_path`: schema version, type, id, fields and body.
// Revision, time and writer are not compared. For Markdown files a missing body is the
// empty text, since both are stored alike.
bool documents_equal(const EntityDocument& a, const EntityDocument& b,
                     std::string_view target_path);

// Deep equality in which numbers compare by value within their class: integer texts as
// exact integers (-0 equals 0, leading zeros ignored), float texts as binary64 values
// (1.50 equals 1.5), and an integer text never equals a float text (1 and 1.0 differ).
bool json_values_equal(const json::Value& a, const json::Value& b);

}  // namespace quillory
