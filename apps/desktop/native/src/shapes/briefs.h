#pragma once

// The short reference forms by which views name another record in passing. Each is
// written by its own writer wherever it stands, so a brief looks the same in every view.
// Ids are the records' numeric ids.

#include <cstdint>
#include <optional>
#include <string>

namespace quillory {

struct PersonBrief {
  int64_t id = 0;
  std::string name;
  std::optional<std::string> avatar;
  bool operator==(const PersonBrief&) const = default;
};

struct PersonTitleRef {
  int64_t id = 0;
  std::string name;
  std::optional<std::string> title;
  bool operator==(const PersonTitleRef&) const = default;
};

struct OrganizationBrief {
  int64_t id = 0;
  std::string name;
  std::optional<std::string> type;
  std::optional<std::string> industry;
  std::optional<std::string> region;
  bool operator==(const OrganizationBrief&) const = default;
};

struct PersonTitleBrief {
  int64_t id = 0;
  std::string name;
  std::optional<std::string> title;
  std::optional<OrganizationBrief> organization;
  bool operator==(const PersonTitleBrief&) const = default;
};

struct TagRef {
  int64_t id = 0;
  std::string name;
  std::string color;
  bool operator==(const TagRef&) const = default;
};

// Only made for a record that exists; a holder writes null or leaves the entry out instead.
struct NamedRef {
  int64_t id = 0;
  std::string name;
  bool operator==(const NamedRef&) const = default;
};

struct ProjectBrief {
  int64_t id = 0;
  std::string name;
  std::optional<std::string> status;
  bool operator==(const ProjectBrief&) const = default;
};

void write_json(const PersonBrief& brief, std::string& out);
void write_json(const PersonTitleRef& ref, std::string& out);
void write_json(const OrganizationBrief& brief, std::string& out);
void write_json(const PersonTitleBrief& brief, std::string& out);
void write_json(const TagRef& ref, std::string& out);
void write_json(const NamedRef& ref, std::string& out);
void write_json(const ProjectBrief& brief, std::string& out);

}  // namespace quillory
