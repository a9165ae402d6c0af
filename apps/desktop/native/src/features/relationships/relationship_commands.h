#pragma once

// The relationship commands: typed, weighted links between two persons.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.h"
#include "features/relationships/relationship_shapes.h"
#include "shapes/mutation_result.h"
#include "shapes/page.h"
#include "state/app_state.h"

namespace quillory {

inline constexpr std::string_view kSourcePersonNotFound = "源人物不存在。";
inline constexpr std::string_view kTargetPersonNotFound = "目标人物不存在。";
inline constexpr std::string_view kRelationshipNotFound = "关系不存在或已被删除。";

// The strength a relationship is written with: the page offers 1 to 5, so a value outside
// is brought to the nearest end; none gives 3.
int64_t written_strength(std::optional<int64_t> strength);

// Every relationship, or those touching the person; unpaged: limit and total both count
// them all.
Result<Page<RelationshipView>> list_relationships(std::optional<int64_t> person_id,
                                                  AppState& state);
Result<MutationResult<RelationshipView>> create_relationship(RelationshipPayload payload,
                                                             AppState& state);
// Both ends, the type, strength and direction are written again; `notes` only when given,
// so an update from a form without notes keeps them.
Result<MutationResult<RelationshipView>> update_relationship(int64_t id,
                                                             RelationshipPayload payload,
                                                             AppState& state);
Result<MutationResult<NoData>> delete_relationship(int64_t id, AppState& state);
// The relationships of one person, seen from that person; empty for an unknown id.
Result<std::vector<PersonRelationshipView>> list_person_relationships(int64_t person_id,
                                                                      AppState& state);

}  // namespace quillory
