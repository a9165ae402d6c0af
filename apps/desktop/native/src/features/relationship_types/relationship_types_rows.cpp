#include "features/relationship_types/relationship_types_rows.h"

#include <string_view>

#include "dispatch/command_binding.h"
#include "features/relationship_types/relationship_type_commands.h"
#include "features/relationship_types/relationship_type_shapes.h"
#include "shapes/envelope_writers.h"

namespace quillory {

template <>
struct RecordTypeName<RelationshipTypeQuery> {
  static constexpr std::string_view value = "RelationshipTypeQuery";
};
template <>
struct RecordTypeName<RelationshipTypePayload> {
  static constexpr std::string_view value = "RelationshipTypePayload";
};

std::vector<CommandDefinition> relationship_types_rows() {
  using enum EntityType;
  return {
      command<&list_relationship_types>("list_relationship_types", {"query"},
                                        {.reads = {RelationshipType}}),
      command<&create_relationship_type>("create_relationship_type", {"payload"},
                                         {.writes = {RelationshipType}}),
      command<&update_relationship_type>(
          "update_relationship_type", {"id", "payload"},
          {.reads = {RelationshipType}, .writes = {RelationshipType}}),
      command<&delete_relationship_type>(
          "delete_relationship_type", {"id"},
          {.reads = {RelationshipType}, .writes = {RelationshipType}}),
  };
}

}  // namespace quillory
