/*
 * Builds the tag command table, binding each tag function to its command name, its argument names
 * and the entity kinds it reads and writes. The profile command reads six kinds because its person
 * rows depend on interactions and organization counts depend on persons and projects.
 */
#include "features/tags/tags_rows.h"

#include <string_view>

#include "dispatch/command_binding.h"
#include "features/tags/tag_commands.h"
#include "features/tags/tag_profile.h"
#include "features/tags/tag_shapes.h"
#include "shapes/envelope_writers.h"

namespace quillory {

// Gives `TagQuery` and `TagPayload` the same names their shapes use.
template <>
struct RecordTypeName<TagQuery> {
  static constexpr std::string_view value = "TagQuery";
};
template <>
struct RecordTypeName<TagPayload> {
  static constexpr std::string_view value = "TagPayload";
};

// Each argument list names the parameters of the bound function in order. Only the profile reads
// beyond tags, and it writes nothing.
std::vector<CommandDefinition> tags_rows() {
  using enum EntityType;
  return {
      command<&list_tags>("list_tags", {"query"}, Reads{Tag}, Writes{}),
      command<&create_tag>("create_tag", {"payload"}, Reads{}, Writes{Tag}),
      command<&update_tag>("update_tag", {"id", "payload"}, Reads{Tag}, Writes{Tag}),
      command<&delete_tag>("delete_tag", {"id"}, Reads{Tag}, Writes{Tag}),
      command<&get_tag_profile>(
          "get_tag_profile", {"id"},
          Reads{Organization, Tag, Person, Interaction, Project, Relationship}, Writes{}),
  };
}

}  // namespace quillory
