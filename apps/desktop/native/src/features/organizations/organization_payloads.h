#pragma once

// What the organization commands take: the organization's data for create and update, and
// the filter and window of list_organizations.

#include <cstdint>
#include <optional>
#include <string>

#include "json/value.h"

namespace quillory {

struct OrganizationCreate {
  std::string name;
  std::optional<std::string> type;
  std::optional<std::string> industry;
  std::optional<std::string> region;
  std::optional<std::string> address;
  std::optional<std::string> website;
  std::optional<std::string> notes;
  bool operator==(const OrganizationCreate&) const = default;
};

struct OrganizationQuery {
  std::optional<std::string> q;
  std::optional<std::string> type;
  std::optional<int64_t> limit;
  std::optional<int64_t> offset;
  bool operator==(const OrganizationQuery&) const = default;
};

std::optional<std::string> read_json(const json::Value& value, OrganizationCreate& out);
std::optional<std::string> read_json(const json::Value& value, OrganizationQuery& out);

}  // namespace quillory
