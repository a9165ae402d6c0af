#pragma once

// Copying the suggested values of an archive into the record of its person.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "features/archives/archive_shapes.h"
#include "shapes/mutation_result.h"
#include "state/app_state.h"

namespace quillory {

inline constexpr std::string_view kArchivePersonInvalid = "档案中的人物 ID 无效。";
inline constexpr std::string_view kArchivePersonGone = "档案关联的人物不存在。";

// Only the person's own text fields take a suggestion, and only a text, through the rules
// of a person update (trimming, the WeChat account kept in step with the accounts list);
// any other key is passed over. Nothing applied writes nothing.
Result<MutationResult<ApplyArchiveResult>> apply_archive_to_person(
    int64_t id, std::optional<ArchiveApplyPayload> payload, AppState& state);

}  // namespace quillory
