#pragma once

// One person with every stored field: the answer of get_person, the data of the person
// writes and the `person` of the profile.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/people/social_account.h"
#include "model/document.h"
#include "shapes/briefs.h"

namespace quillory {

struct PersonView {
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
  int64_t closeness = 3;
  int64_t trust_level = 3;
  std::optional<std::string> source;
  std::optional<std::string> notes;
  std::optional<std::string> preferences;
  std::optional<std::string> cautions;
  std::optional<std::string> birthday;
  std::optional<std::string> anniversary;
  std::optional<std::string> last_contact_at;
  std::optional<std::string> next_follow_up_at;
  std::optional<std::string> created_at;
  std::optional<std::string> updated_at;
  std::optional<OrganizationBrief> organization;
  std::vector<TagRef> tags;
  std::vector<int64_t> tag_ids;
  bool operator==(const PersonView&) const = default;
};

void write_json(const PersonView& view, std::string& out);

// From the stored person alone: texts that are empty or not texts are none, the three
// levels 3 unless stored as integers, `organization` none and `tags` empty (no other
// record is looked at), `organization_id` and `tag_ids` from numbers or UUID texts.
PersonView build_person_view(const EntityDocument& person);

}  // namespace quillory
