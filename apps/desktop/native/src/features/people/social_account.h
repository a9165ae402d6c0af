#pragma once

// One account of a person on a messaging or social platform, in its three forms: decoded
// from a payload or a stored list, written into a person view, and stored in a person
// record under "social_accounts".

#include <optional>
#include <string>
#include <vector>

#include "json/value.h"

namespace quillory {

struct SocialAccount {
  std::string platform;
  std::string account;
  std::optional<std::string> label;
  bool operator==(const SocialAccount&) const = default;
};

// Object or array of two or three elements; "struct SocialAccount" otherwise.
std::optional<std::string> read_json(const json::Value& value, SocialAccount& out);
// The view form: platform, account, and label only when there is one (never null).
void write_json(const SocialAccount& account, std::string& out);

// The stored form: an array of objects with the members account, label (only when there is
// one) and platform, in key byte order like every object of a record.
json::Value stored_social_accounts(const std::vector<SocialAccount>& accounts);

// A stored list read back, element by element: an element that does not decode (a bare
// text, a missing account, a number as platform) is passed over and the others kept, so a
// save of the person keeps every good account. A value that is not an array gives none.
std::vector<SocialAccount> read_stored_social_accounts(const json::Value* value);

// The account as persons keep it: platform trimmed of Unicode white space and lower-cased,
// account and label trimmed, a blank label none. None when the platform or the account is
// blank.
std::optional<SocialAccount> normalize_social_account(const SocialAccount& account);
// Every account normalized, the blank ones dropped, the order kept.
std::vector<SocialAccount> normalize_social_accounts(const std::vector<SocialAccount>& accounts);

}  // namespace quillory
