#pragma once

// The relationship-type commands: the user's vocabulary of relationship names. A
// relationship keeps the name as text, so no command here touches a relationship.

#include <cstdint>

#include "base/result.h"
#include "features/relationship_types/relationship_type_shapes.h"
#include "shapes/mutation_result.h"
#include "shapes/page.h"
#include "state/app_state.h"

namespace quillory {

inline constexpr std::string_view kRelationshipTypeNotFound = "关系类型不存在或已被删除。";

// Filtered by `q` (any case, in the name), in snapshot order whatever the `sort_order`.
Result<Page<RelationshipTypeView>> list_relationship_types(RelationshipTypeQuery query,
                                                           AppState& state);
// `sort_order` 0 when not given. Neither trims nor tests the name.
Result<MutationResult<RelationshipTypeView>> create_relationship_type(
    RelationshipTypePayload payload, AppState& state);
// An empty `name` keeps the stored one; `sort_order` only when given.
Result<MutationResult<RelationshipTypeView>> update_relationship_type(
    int64_t id, RelationshipTypePayload payload, AppState& state);
Result<MutationResult<NoData>> delete_relationship_type(int64_t id, AppState& state);

}  // namespace quillory
