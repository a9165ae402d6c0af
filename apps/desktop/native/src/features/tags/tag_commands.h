#pragma once

// The tag commands. Tags are named by their numbers; every command reads a fresh snapshot
// except create, which needs none.

#include <cstdint>

#include "base/result.h"
#include "features/tags/tag_shapes.h"
#include "shapes/mutation_result.h"
#include "shapes/page.h"
#include "state/app_state.h"

namespace quillory {

inline constexpr std::string_view kTagNotFound = "标签不存在。";
inline constexpr std::string_view kDefaultTagColor = "#6366f1";

// Filtered by `q` (any case, in the name), in snapshot order.
Result<Page<TagView>> list_tags(TagQuery query, AppState& state);
// Without a colour the tag gets the default one. A given description is stored trimmed of
// white space, by both commands, whichever screen sends it.
Result<MutationResult<TagView>> create_tag(TagPayload payload, AppState& state);
// `name` always; `color` and `description` only when given. `created_at` stays.
Result<MutationResult<TagView>> update_tag(int64_t id, TagPayload payload, AppState& state);
Result<MutationResult<NoData>> delete_tag(int64_t id, AppState& state);

}  // namespace quillory
