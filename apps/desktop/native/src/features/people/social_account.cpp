/*
 * Reads, writes, stores and cleans the SocialAccount entries of a person. read_json and write_json
 * go through the shape, which drops a none label on write. stored_social_accounts builds the array
 * kept in the record, and read_stored_social_accounts reads it back while skipping bad elements.
 * normalize_social_account(s) trim and lowercase an account before it is kept.
 */
#include "features/people/social_account.h"

#include "records/text_case.h"
#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using A = SocialAccount;

// A missing label reads as none, and a none label is left out of written JSON, as in
// {"platform":"line","account":"@x"}.
constexpr auto kShape = shapes::shape<A>(
    "SocialAccount",
    field("platform", &A::platform),
    field("account", &A::account),
    field("label", &A::label).optional().or_default().omit_when_none());

const shapes::Registered kRegistered(kShape);

}  // namespace

std::optional<std::string> read_json(const json::Value& value, SocialAccount& out) {
  return kShape.read(value, out);
}

void write_json(const SocialAccount& account, std::string& out) { kShape.write(account, out); }

json::Value stored_social_accounts(const std::vector<SocialAccount>& accounts) {
  json::Array stored;
  stored.reserve(accounts.size());
  for (const SocialAccount& account : accounts) {
    json::Object object;
    // Keys are written in the order account, label, platform, unlike write_json's platform,
    // account, label. Entries are stored exactly as given, without normalizing.
    object.push_back({"account", json::Value(account.account)});
    if (account.label) object.push_back({"label", json::Value(*account.label)});
    object.push_back({"platform", json::Value(account.platform)});
    stored.emplace_back(std::move(object));
  }
  return json::Value(std::move(stored));
}

std::vector<SocialAccount> read_stored_social_accounts(const json::Value* value) {
  std::vector<SocialAccount> accounts;
  if (value == nullptr || !value->is_array()) return accounts;
  for (const json::Value& element : value->as_array()) {
    SocialAccount account;
    // read_json yields none on success, so an element that fails to read is skipped without
    // failing the rest.
    if (!read_json(element, account)) accounts.push_back(std::move(account));
  }
  return accounts;
}

std::optional<SocialAccount> normalize_social_account(const SocialAccount& account) {
  SocialAccount normal;
  // For example, " WeChat " becomes "wechat". A platform or account that is blank after trimming
  // makes the whole account none.
  normal.platform = to_lower(trim_white_space(account.platform));
  normal.account = std::string(trim_white_space(account.account));
  if (normal.platform.empty() || normal.account.empty()) return std::nullopt;
  if (account.label) {
    const std::string_view label = trim_white_space(*account.label);
    // A blank label is left as none rather than stored as "".
    if (!label.empty()) normal.label = std::string(label);
  }
  return normal;
}

std::vector<SocialAccount> normalize_social_accounts(const std::vector<SocialAccount>& accounts) {
  std::vector<SocialAccount> normal;
  normal.reserve(accounts.size());
  for (const SocialAccount& account : accounts) {
    // Invalid accounts are dropped and the rest keep their order; duplicates are not merged here.
    if (auto cleaned = normalize_social_account(account)) normal.push_back(std::move(*cleaned));
  }
  return normal;
}

}  // namespace quillory
