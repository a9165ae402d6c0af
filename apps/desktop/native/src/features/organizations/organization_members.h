#pragma once

// Which persons and projects belong to an organization. A person names its organization
// in `organization_id`, as the organization's UUID text (any of its four forms) or as its
// number; a project names it in an entry {"organization_id": UUID text, ...} of its
// `organizations` list. UUIDs are compared as UUIDs, never as texts, so a link written by
// another tool in braces or capitals still counts.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/document.h"
#include "records/record_index.h"

namespace quillory {

// The persons and projects of one organization, in snapshot order, each once.
struct OrganizationMembers {
  std::vector<const EntityDocument*> people;
  std::vector<const EntityDocument*> projects;
};
OrganizationMembers organization_members(const IndexedSnapshot& records,
                                         const EntityDocument& organization);

// The number of persons and projects of every organization, counted in one walk over
// the records; an organization that nobody names is not in the map.
struct MemberCounts {
  int64_t people = 0;
  int64_t projects = 0;
};
std::unordered_map<const EntityDocument*, MemberCounts> count_organization_members(
    const IndexedSnapshot& records);

}  // namespace quillory
