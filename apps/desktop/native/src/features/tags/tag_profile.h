#pragma once

// Everything that carries one tag: persons, projects, organizations and relationships,
// with their counts.

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "features/organizations/organization_views.h"
#include "features/people/tagged_person.h"
#include "features/projects/project_shapes.h"
#include "features/relationships/relationship_summary.h"
#include "features/tags/tag_shapes.h"
#include "state/app_state.h"

namespace quillory {

struct TagProfile {
  TagView tag;
  std::vector<TaggedPerson> people;
  std::vector<ProjectSummary> projects;
  std::vector<OrganizationSummary> organizations;
  std::vector<RelationshipSummary> relationships;
  TagStats stats;
  bool operator==(const TagProfile&) const = default;
};

void write_json(const TagProfile& profile, std::string& out);

// Persons name a tag by its UUID text (any form) or its number; projects, organizations
// and relationships by its number only. Each record is listed once, in snapshot order.
Result<TagProfile> get_tag_profile(int64_t id, AppState& state);

}  // namespace quillory
