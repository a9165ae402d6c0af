#pragma once

// The owner ("我") as the two profile commands exchange it: the patch the page sends and
// the view of the one profile record.

#include <cstdint>
#include <optional>
#include <string>

#include "json/value.h"
#include "model/document.h"

namespace quillory {

// Every field optional: none leaves the stored value as it is.
struct OwnerProfilePayload {
  std::optional<std::string> name;
  std::optional<std::string> avatar;
  std::optional<std::string> title;
  std::optional<std::string> bio;
  std::optional<std::string> city;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  bool operator==(const OwnerProfilePayload&) const = default;
};

struct OwnerProfile {
  int64_t id = 0;
  std::string name;
  std::optional<std::string> avatar;
  std::optional<std::string> title;
  std::optional<std::string> bio;
  std::optional<std::string> city;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  bool operator==(const OwnerProfile&) const = default;
};

std::optional<std::string> read_json(const json::Value& value, OwnerProfilePayload& out);
void write_json(const OwnerProfile& profile, std::string& out);

// The view of a stored profile record; never fails. `bio` falls back to the file's body
// (kept as it is, an empty body included) when the stored `bio` is no non-empty text,
// since other tools keep the introduction there.
OwnerProfile build_owner_profile(const EntityDocument& profile);

}  // namespace quillory
