/*
 * Lists the five relationship commands for dispatch. Each command binds a handler to a name, the
 * names of its arguments, and the entity types it reads and writes. The list commands declare no
 * writes. Create reads persons and organizations but not relationships, and delete reads and
 * writes relationships only.
 */
#include "features/relationships/relationships_rows.h"

#include <string_view>

#include "dispatch/command_binding.h"
#include "features/relationships/relationship_commands.h"
#include "features/relationships/relationship_shapes.h"
#include "shapes/envelope_writers.h"

namespace quillory {

// Gives RelationshipPayload the same name string as its JSON shape.
template <>
struct RecordTypeName<RelationshipPayload> {
  static constexpr std::string_view value = "RelationshipPayload";
};

// The argument names use camelCase, such as personId, while the payload's own keys use snake_case.
std::vector<CommandDefinition> relationships_rows() {
  using enum EntityType;
  return {
      command<&list_relationships>("list_relationships", {"personId"},
                                   Reads{Organization, Person, Relationship}, Writes{}),
      command<&create_relationship>("create_relationship", {"payload"}, Reads{Organization, Person},
                                    Writes{Relationship}),
      command<&update_relationship>("update_relationship", {"id", "payload"},
                                    Reads{Organization, Person, Relationship},
                                    Writes{Relationship}),
      command<&delete_relationship>("delete_relationship", {"id"}, Reads{Relationship},
                                    Writes{Relationship}),
      command<&list_person_relationships>("list_person_relationships", {"personId"},
                                          Reads{Organization, Person, Relationship}, Writes{}),
  };
}

}  // namespace quillory
