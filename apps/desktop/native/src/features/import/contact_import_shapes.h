#pragma once

// The contact import as it crosses the command boundary: the candidates a preview proposes
// and the page sends back with the user's choices, the contacts the page supplies, and
// the outcome of applying an import.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"

namespace quillory {

// The action a candidate proposes when it says none itself: a newly made "create".
std::string vcard_candidate_default_action();

struct VCardCandidate {
  std::string temp_id;
  std::string name;
  std::optional<std::string> nickname;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<std::string> city;
  std::optional<std::string> organization;
  std::optional<std::string> title;
  std::optional<std::string> notes;
  std::optional<int64_t> matched_person_id;
  std::optional<std::string> matched_person_name;
  std::string default_action;
  std::optional<std::string> action;
  bool selected = true;
  std::optional<std::string> relationship_type;
  std::optional<std::string> source;
  std::vector<std::string> tags;
  std::vector<std::string> warnings;
  bool operator==(const VCardCandidate&) const = default;
};

struct ApplyImportPayload {
  // Also accepted under the key "items".
  std::vector<VCardCandidate> candidates;
  std::optional<std::string> default_relationship_type;
  std::optional<std::string> default_source;
  std::vector<std::string> default_tags;
  bool operator==(const ApplyImportPayload&) const = default;
};

struct NativeContactInput {
  std::string name;
  std::optional<std::string> nickname;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<std::string> city;
  std::optional<std::string> organization;
  std::optional<std::string> title;
  std::optional<std::string> notes;
  bool operator==(const NativeContactInput&) const = default;
};

struct ContactsPreviewPayload {
  std::vector<NativeContactInput> contacts;
  bool operator==(const ContactsPreviewPayload&) const = default;
};

struct ImportResult {
  int64_t persons_created = 0;
  int64_t persons_updated = 0;
  int64_t organizations_created = 0;
  int64_t tags_created = 0;
  int64_t skipped = 0;
  std::vector<std::string> warnings;
  bool operator==(const ImportResult&) const = default;
};

std::optional<std::string> read_json(const json::Value& value, VCardCandidate& out);
std::optional<std::string> read_json(const json::Value& value, ApplyImportPayload& out);
std::optional<std::string> read_json(const json::Value& value, NativeContactInput& out);
std::optional<std::string> read_json(const json::Value& value, ContactsPreviewPayload& out);
void write_json(const VCardCandidate& candidate, std::string& out);
void write_json(const NativeContactInput& contact, std::string& out);
void write_json(const ImportResult& result, std::string& out);

}  // namespace quillory
