#pragma once

// The two owner profile commands. The profile is one fixed record ("profile/profile.md");
// both commands see it as the snapshot does, with the writes still waiting in the local
// queue laid over the files, so an update the folder could not take yet is already what
// the next read shows.

#include "base/result.h"
#include "features/owner_profile/owner_profile.h"
#include "shapes/mutation_result.h"
#include "state/app_state.h"

namespace quillory {

// Without a profile record: id 0, name "我", every other key null.
Result<OwnerProfile> get_owner_profile(AppState& state);

// A patch: a given text replaces the stored one, and the empty text clears it (the name
// excepted, which an empty text leaves as it is); an absent key leaves the field alone.
// Without a profile record the default one is created with the patch on top.
Result<MutationResult<OwnerProfile>> update_owner_profile(OwnerProfilePayload payload,
                                                          AppState& state);

}  // namespace quillory
