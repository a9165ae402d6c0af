#pragma once

// The person data of create_person and update_person. None and an empty value differ: none
// leaves the stored value alone, a given empty text or list asks to remove it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/people/social_account.h"
#include "json/value.h"

namespace quillory {

struct PersonPayload {
  std::string name;
  std::optional<std::string> avatar;
  std::optional<std::string> nickname;
  std::optional<std::string> phone;
  std::optional<std::string> wechat;
  std::optional<std::string> email;
  std::optional<std::string> telegram;
  std::optional<std::string> whatsapp;
  std::optional<std::vector<SocialAccount>> social_accounts;
  std::optional<std::string> city;
  std::optional<int64_t> organization_id;  // numeric id
  std::optional<std::string> title;
  std::optional<std::string> relationship_type;
  std::optional<bool> is_starred;
  std::optional<int64_t> importance;
  std::optional<int64_t> closeness;
  std::optional<int64_t> trust_level;
  std::optional<std::string> source;
  std::optional<std::string> notes;
  std::optional<std::string> preferences;
  std::optional<std::string> cautions;
  std::optional<std::string> birthday;
  std::optional<std::string> anniversary;
  std::optional<std::string> next_follow_up_at;
  std::optional<std::vector<int64_t>> tag_ids;  // numeric ids
  // Names of stored fields to remove after every other change; empty when not given.
  std::vector<std::string> clear_fields;
  bool operator==(const PersonPayload&) const = default;
};

std::optional<std::string> read_json(const json::Value& value, PersonPayload& out);

}  // namespace quillory
