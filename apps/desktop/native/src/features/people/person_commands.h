/*
 * Declares the five single-person commands and the two not-found texts they return.
 */
#pragma once

// The five commands that read and write one person at a time.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "features/people/person_payload.h"
#include "features/people/person_query.h"
#include "features/people/person_summary.h"
#include "features/people/person_view.h"
#include "shapes/mutation_result.h"
#include "shapes/page.h"
#include "state/app_state.h"

namespace quillory {

// Returned by get_person, delete_person and delete_record when no person has the number.
inline constexpr std::string_view kPersonNotFound = "人物不存在。";
// Passed by update_person to find_for_write, so an unknown or deleted id gets this text.
inline constexpr std::string_view kPersonGoneForUpdate = "人物不存在或已被删除。";

Result<PersonView> get_person(int64_t id, AppState& state);
Result<Page<PersonSummary>> list_persons(std::optional<PersonQuery> query, AppState& state);
Result<MutationResult<PersonView>> create_person(PersonPayload payload, AppState& state);
Result<MutationResult<PersonView>> update_person(int64_t id, PersonPayload payload, AppState& state);
Result<MutationResult<NoData>> delete_person(int64_t id, AppState& state);

}  // namespace quillory
