#pragma once

// The ten record kinds. The index is stored in one byte and is the kind's number in
// commands; the name is its text in files; folder and extension place its files.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "json/value.h"

namespace quillory {

enum class EntityType : uint8_t {
  Profile = 0,
  Organization = 1,
  Tag = 2,
  Person = 3,
  RelationshipType = 4,
  Interaction = 5,
  Project = 6,
  Relationship = 7,
  Reminder = 8,
  Archive = 9,
};

inline constexpr std::array<EntityType, 10> kAllEntityTypes = {
    EntityType::Profile,     EntityType::Organization,     EntityType::Tag,
    EntityType::Person,      EntityType::RelationshipType, EntityType::Interaction,
    EntityType::Project,     EntityType::Relationship,     EntityType::Reminder,
    EntityType::Archive};

std::string_view entity_type_name(EntityType type);       // "relationship_type"
std::string_view entity_type_folder(EntityType type);     // "relationship-types"
std::string_view entity_type_extension(EntityType type);  // "json" / "md", no dot
std::optional<EntityType> entity_type_from_name(std::string_view name);
std::optional<EntityType> entity_type_from_index(int64_t index);

// The kind as a JSON string of its name.
json::Value serialize_entity_type(EntityType type);
// Exactly one of the ten names, else
// "unknown variant `x`, expected one of `profile`, `organization`, ...".
Result<EntityType, std::string> entity_type_from_json_name(std::string_view name);
std::string unknown_entity_type_message(std::string_view name);

}  // namespace quillory
