#pragma once

// The social accounts a person shows: the stored list, normalized, then the legacy
// `wechat`, `telegram` and `whatsapp` fields for platforms the list does not have yet.

#include <vector>

#include "features/people/social_account.h"
#include "model/document.h"

namespace quillory {

std::vector<SocialAccount> person_social_accounts(const EntityDocument& person);

}  // namespace quillory
