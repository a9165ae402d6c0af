#pragma once

// The organization commands. Organizations are named by their numbers; every command
// reads a fresh snapshot.

#include <cstdint>
#include <optional>

#include "base/result.h"
#include "features/organizations/organization_payloads.h"
#include "features/organizations/organization_views.h"
#include "shapes/briefs.h"
#include "shapes/mutation_result.h"
#include "shapes/page.h"
#include "state/app_state.h"

namespace quillory {

inline constexpr std::string_view kOrganizationNotFound = "组织不存在。";

// Filtered by `q` (any case, in the name) and `type` (exactly), in snapshot order.
Result<Page<OrganizationBrief>> list_organizations(std::optional<OrganizationQuery> query,
                                                   AppState& state);
Result<OrganizationView> get_organization(int64_t id, AppState& state);
// The organization with its persons and projects, uncapped.
Result<OrganizationProfile> get_organization_profile(int64_t id, AppState& state);

Result<MutationResult<OrganizationView>> create_organization(OrganizationCreate payload,
                                                             AppState& state);
// `name` always; every other field only when given, so an update never loses a value the
// page did not send.
Result<MutationResult<OrganizationView>> update_organization(int64_t id,
                                                             OrganizationCreate payload,
                                                             AppState& state);
Result<MutationResult<NoData>> delete_organization(int64_t id, AppState& state);

}  // namespace quillory
