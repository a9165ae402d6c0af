#include "features/tags/tags_rows.h"

#include <string_view>

#include "dispatch/command_binding.h"
#include "features/tags/tag_commands.h"
#include "features/tags/tag_profile.h"
#include "features/tags/tag_shapes.h"
#include "shapes/envelope_writers.h"

namespace quillory {

template <>
struct RecordTypeName<TagQuery> {
  static constexpr std::string_view value = "TagQuery";
};
template <>
struct RecordTypeName<TagPayload> {
  static constexpr std::string_view value = "TagPayload";
};

std::vector<CommandDefinition> tags_rows() {
  using enum EntityType;
  return {
      command<&list_tags>("list_tags", {"query"}, {.reads = {Tag}}),
      command<&create_tag>("create_tag", {"payload"}, {.writes = {Tag}}),
      command<&update_tag>("update_tag", {"id", "payload"}, {.reads = {Tag}, .writes = {Tag}}),
      command<&delete_tag>("delete_tag", {"id"}, {.reads = {Tag}, .writes = {Tag}}),
      command<&get_tag_profile>(
          "get_tag_profile", {"id"},
          {.reads = {Organization, Tag, Person, Interaction, Project, Relationship}}),
  };
}

}  // namespace quillory
