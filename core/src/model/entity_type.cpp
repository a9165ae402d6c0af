/*
 * Maps each record kind to its name, folder and file extension through three parallel tables
 * indexed by the enum's numeric value, and maps names and indexes back to kinds. Name lookup walks
 * kAllEntityTypes in order and compares exact bytes; index lookup checks bounds before indexing.
 * The JSON reader reuses the name lookup and, on failure, builds a message that lists all ten
 * names in table order.
 */
#include "model/entity_type.h"

#include <cstddef>

namespace quillory {
namespace {

// Indexed by the kind's number.
constexpr std::array<std::string_view, 10> kNames = {
    "profile",      "organization", "tag",     "person",   "relationship_type",
    "interaction",  "project",      "relationship", "reminder", "archive"};
// Position i in kFolders and kExtensions must describe the same kind as kNames[i] and enum value
// i, so a new kind means extending all three tables and kAllEntityTypes together.
constexpr std::array<std::string_view, 10> kFolders = {
    "profile",      "organizations", "tags",     "people",    "relationship-types",
    "interactions", "projects",      "relationships", "reminders", "archives"};
constexpr std::array<std::string_view, 10> kExtensions = {
    "md", "md", "json", "md", "json", "json", "md", "json", "json", "json"};

size_t index_of(EntityType type) { return static_cast<size_t>(type); }

}  // namespace

// .at() throws std::out_of_range for a value cast outside 0–9 instead of reading past the table.
std::string_view entity_type_name(EntityType type) { return kNames.at(index_of(type)); }
std::string_view entity_type_folder(EntityType type) { return kFolders.at(index_of(type)); }
std::string_view entity_type_extension(EntityType type) { return kExtensions.at(index_of(type)); }

std::optional<EntityType> entity_type_from_name(std::string_view name) {
  for (EntityType type : kAllEntityTypes) {
    if (entity_type_name(type) == name) return type;
  }
  return std::nullopt;
}

std::optional<EntityType> entity_type_from_index(int64_t index) {
  // Negatives are refused before the cast to size_t, so -1 cannot wrap to a huge index; 10 is the
  // first index refused at the top.
  if (index < 0 || index >= static_cast<int64_t>(kAllEntityTypes.size())) return std::nullopt;
  return kAllEntityTypes[static_cast<size_t>(index)];
}

json::Value serialize_entity_type(EntityType type) { return json::Value(entity_type_name(type)); }

Result<EntityType, std::string> entity_type_from_json_name(std::string_view name) {
  if (auto type = entity_type_from_name(name)) return *type;
  return unknown_entity_type_message(name);
}

std::string unknown_entity_type_message(std::string_view name) {
  std::string out = "unknown variant `";
  out += name;
  out += "`, expected one of ";
  // The separator goes before every name but the first, giving "`profile`, `organization`, ..."
  // with no trailing comma.
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (i != 0) out += ", ";
    out += '`';
    out += kNames[i];
    out += '`';
  }
  return out;
}

}  // namespace quillory
