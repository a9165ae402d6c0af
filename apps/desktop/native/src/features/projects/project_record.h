#pragma once

// The stored fields of a project as the payload gives them: what a create writes, and
// what an update sets or removes.

#include <cstdint>
#include <optional>

#include "features/projects/project_shapes.h"
#include "json/value.h"
#include "model/mutation.h"
#include "records/record_index.h"

namespace quillory {

// Whether an optional key the payload leaves out is left alone (a new record) or removed
// from the stored record (an update).
enum class AbsentKeys : uint8_t { Skip, Remove };

// Sets `name`, `status`, `priority` and every optional key the payload has; members are
// looked up in `records` by number, and those that name no record are dropped.
void set_project_fields(EntityMutation& mutation, const ProjectPayload& payload,
                        const IndexedSnapshot& records, AbsentKeys absent);

// The stored `people` entry of a payload member; none when no person has its number.
std::optional<json::Value> project_person_link(const ProjectPersonPayload& member,
                                               const IndexedSnapshot& records);
// The stored `organizations` entry; none when no organization has its number.
std::optional<json::Value> project_organization_link(const ProjectOrganizationPayload& member,
                                                     const IndexedSnapshot& records);

}  // namespace quillory
