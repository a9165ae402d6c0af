#pragma once

// The filter of the project list.

#include "features/projects/project_shapes.h"
#include "model/document.h"

namespace quillory {

// Every filter the query gives holds for the project record and its view: the name
// contains `q` in any letter case; `category` and `status` equal byte for byte (a project
// without a category matches no category); `priority` after its default; `tag_id` among the
// resolved tags; `person_id` and `organization_id` named by a member entry whose reference,
// in any UUID form, has that number (the member's record need not exist).
bool project_matches_query(const ProjectQuery& query, const EntityDocument& project,
                           const ProjectView& view);

}  // namespace quillory
