#pragma once

// The owner's public business card as the page sends it to be turned into a share link.
// The one argument type that refuses keys it does not know.

#include <cstdint>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "json/value.h"

namespace quillory {

struct PublicCardV1 {
  uint8_t version = 0;
  // Sent in any form the UUID parser reads; only the identity is kept.
  Uuid card_id;
  std::string name;
  std::optional<std::string> title;
  std::optional<std::string> organization;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<std::string> wechat;
  bool operator==(const PublicCardV1&) const = default;
};

std::optional<std::string> read_json(const json::Value& value, PublicCardV1& out);
// The card JSON carried by the share link: `card_id` canonical, optional texts that are
// none left out.
void write_json(const PublicCardV1& card, std::string& out);

}  // namespace quillory
