/*
 * Builds the list of accounts shown for a person. The stored social_accounts value is read and
 * normalized first. Then each of the three legacy fields, in the fixed order of the loop, adds an
 * entry for its platform when its trimmed text is not empty and the list has no entry for that
 * platform yet.
 */
#include "features/people/person_accounts.h"

#include <algorithm>
#include <string_view>

#include "records/record_readers.h"
#include "records/text_case.h"

namespace quillory {

std::vector<SocialAccount> person_social_accounts(const EntityDocument& person) {
  std::vector<SocialAccount> accounts =
      normalize_social_accounts(read_stored_social_accounts(record_field(person, "social_accounts")));
  // A platform that is already listed keeps its listed entry even when the legacy account differs.
  // An appended entry carries the trimmed text, so "  abc " becomes "abc", and its third member is
  // left empty. Appended entries are not normalized again.
  for (std::string_view platform : {"wechat", "telegram", "whatsapp"}) {
    const std::string stored = record_text(person, platform);
    const std::string_view account = trim_white_space(stored);
    if (account.empty()) continue;
    const bool listed = std::any_of(accounts.begin(), accounts.end(),
                                    [&](const SocialAccount& a) { return a.platform == platform; });
    if (!listed) accounts.push_back({std::string(platform), std::string(account), std::nullopt});
  }
  return accounts;
}

}  // namespace quillory
