#pragma once

// Interaction views from stored interaction records. Records written by other tools or
// older versions never fail a view: texts take their defaults and links to records that
// are gone, or that are no UUID, are left out.

#include <vector>

#include "features/interactions/interaction_shapes.h"
#include "model/document.h"
#include "records/record_index.h"
#include "records/record_readers.h"
#include "shapes/briefs.h"

namespace quillory {

InteractionView build_interaction_view(const EntityDocument& interaction,
                                       const IndexedSnapshot& records);

// The persons of the record's `people` entries ({"person_id": UUID text}) that exist, in
// stored order, repeats kept; [] when `people` is no array.
std::vector<PersonBrief> interaction_persons(const EntityDocument& interaction,
                                             const IndexedSnapshot& records);

// The id and texts that every interaction row shows, into any row type that has them.
template <class Row>
void fill_interaction_texts(const EntityDocument& interaction, Row& row) {
  row.id = record_id(interaction);
  row.title = record_text(interaction, "title");
  row.interaction_type = record_text(interaction, "interaction_type");
  row.occurred_at = record_text(interaction, "occurred_at");
  row.summary = record_optional_text(interaction, "summary");
  row.details = record_optional_text(interaction, "details");
  row.next_action = record_optional_text(interaction, "next_action");
  row.next_follow_up_at = record_optional_text(interaction, "next_follow_up_at");
  row.mood = record_optional_text(interaction, "mood");
  row.created_at = record_text(interaction, "created_at");
  row.updated_at = record_updated_at(interaction);
}

}  // namespace quillory
