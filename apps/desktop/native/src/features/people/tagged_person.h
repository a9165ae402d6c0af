#pragma once

// A person carrying a tag, as a row of the tag profile. Its keys differ from the person
// list row: no entity_id, accounts or tags, and the two times are never null.

#include <cstdint>
#include <optional>
#include <string>

#include "model/document.h"
#include "shapes/briefs.h"

namespace quillory {

struct TaggedPerson {
  int64_t id = 0;
  std::string name;
  std::optional<std::string> avatar;
  std::optional<std::string> nickname;
  std::optional<std::string> phone;
  std::optional<std::string> wechat;
  std::optional<std::string> telegram;
  std::optional<std::string> whatsapp;
  std::optional<std::string> email;
  std::optional<std::string> city;
  std::optional<int64_t> organization_id;
  std::optional<OrganizationBrief> organization;
  std::optional<std::string> title;
  std::optional<std::string> relationship_type;
  bool is_starred = false;
  int64_t importance = 3;
  std::optional<std::string> last_contact_at;
  std::optional<std::string> next_follow_up_at;
  std::string created_at;
  std::string updated_at;
  bool operator==(const TaggedPerson&) const = default;
};

void write_json(const TaggedPerson& row, std::string& out);

// By the readings of build_person_view; `organization` none, `created_at` "" when the
// record has no text there.
TaggedPerson build_tagged_person(const EntityDocument& person);

}  // namespace quillory
