#pragma once

// Project views from stored project records. Records written by other tools or older
// versions never fail a view: texts take their defaults, `priority` 3 when it is no integer,
// and tag numbers that name no tag are left out.

#include <vector>

#include "features/projects/project_shapes.h"
#include "model/document.h"
#include "records/record_index.h"

namespace quillory {

ProjectView build_project_view(const EntityDocument& project, const IndexedSnapshot& records);

// The tag records named by the JSON integers of the stored `tag_ids`, in stored order,
// repeats kept; other elements, and numbers of tags that are gone, are left out.
std::vector<const EntityDocument*> project_tags(const EntityDocument& project,
                                                const IndexedSnapshot& records);
// The same as the view shows them.
std::vector<TagRef> project_tag_refs(const EntityDocument& project, const IndexedSnapshot& records);

// The row of the tag profile: the view without its tags, with the same member counts.
ProjectSummary project_summary_of(ProjectView view);

}  // namespace quillory
