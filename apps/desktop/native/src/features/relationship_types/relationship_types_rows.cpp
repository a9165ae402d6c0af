/*
 * Builds the dispatch rows for the relationship-type commands. Each row binds a command function
 * to its wire name, the argument names read from a call, and the entity types the command reads
 * and writes.
 */
#include "features/relationship_types/relationship_types_rows.h"

#include <string_view>

#include "dispatch/command_binding.h"
#include "features/relationship_types/relationship_type_commands.h"
#include "features/relationship_types/relationship_type_shapes.h"
#include "shapes/envelope_writers.h"

namespace quillory {

// Gives the binding layer a name for each argument type, the same name its JSON shape uses.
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
  // Create declares no reads. Update and delete read the type to find it before they write.
  return {
      command<&list_relationship_types>("list_relationship_types", {"query"},
                                        Reads{RelationshipType}, Writes{}),
      command<&create_relationship_type>("create_relationship_type", {"payload"}, Reads{},
                                         Writes{RelationshipType}),
      command<&update_relationship_type>("update_relationship_type", {"id", "payload"},
                                         Reads{RelationshipType}, Writes{RelationshipType}),
      command<&delete_relationship_type>("delete_relationship_type", {"id"},
                                         Reads{RelationshipType}, Writes{RelationshipType}),
  };
}

}  // namespace quillory
