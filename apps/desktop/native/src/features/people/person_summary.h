#pragma once

// One row of the person list (and of the stale persons of the today overview): the person
// view without the profile-only keys.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/people/social_account.h"
#include "model/document.h"
#include "shapes/briefs.h"

namespace quillory {

struct PersonSummary {
  int64_t id = 0;
  std::string entity_id;
  std::string name;
  std::optional<std::string> avatar;
  std::optional<std::string> nickname;
  std::optional<std::string> phone;
  std::optional<std::string> wechat;
  std::optional<std::string> email;
  std::optional<std::string> telegram;
  std::optional<std::string> whatsapp;
  std::vector<SocialAccount> social_accounts;
  std::optional<std::string> city;
  std::optional<int64_t> organization_id;
  std::optional<std::string> title;
  std::optional<std::string> relationship_type;
  bool is_starred = false;
  int64_t importance = 3;
  std::optional<std::string> last_contact_at;
  std::optional<std::string> next_follow_up_at;
  std::optional<std::string> created_at;
  std::optional<std::string> updated_at;
  std::optional<OrganizationBrief> organization;
  std::vector<TagRef> tags;
  bool operator==(const PersonSummary&) const = default;
};

void write_json(const PersonSummary& row, std::string& out);

// By the readings of build_person_view.
PersonSummary build_person_summary(const EntityDocument& person);

}  // namespace quillory
