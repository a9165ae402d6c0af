#pragma once

// The social accounts a person shows: the stored list, normalized, then the legacy
// `wechat`, `telegram` and `whatsapp` fields for platforms the list does not have yet.

#include <vector>

#include "model/document.h"
#include "payloads/social_account.h"

namespace quillory {

std::vector<SocialAccount> person_social_accounts(const EntityDocument& person);

}  // namespace quillory
