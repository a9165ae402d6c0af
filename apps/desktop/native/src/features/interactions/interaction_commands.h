#pragma once

// The contact log's commands: list, create, update, delete. An interaction write touches
// no other record; in particular no person's stored `last_contact_at` changes.

#include <cstdint>

#include "base/result.h"
#include "features/interactions/interaction_shapes.h"
#include "shapes/mutation_result.h"
#include "shapes/page.h"
#include "state/app_state.h"

namespace quillory {

inline constexpr std::string_view kInteractionNotFoundMessage = "互动记录不存在或已被删除。";

// Newest first by the instant of `occurred_at`, then paged.
Result<Page<InteractionView>> list_interactions(InteractionQuery query, AppState& state);
Result<MutationResult<InteractionView>> create_interaction(InteractionPayload payload, AppState& state);
Result<MutationResult<InteractionView>> update_interaction(int64_t id, InteractionPayload payload,
                                                           AppState& state);
Result<MutationResult<NoData>> delete_interaction(int64_t id, AppState& state);

}  // namespace quillory
