#include "features/interactions/interactions_rows.h"

#include "dispatch/command_binding.h"
#include "shapes/envelope_writers.h"
#include "features/interactions/interaction_commands.h"

namespace quillory {

template <>
struct RecordTypeName<InteractionQuery> {
  static constexpr std::string_view value = "InteractionQuery";
};
template <>
struct RecordTypeName<InteractionPayload> {
  static constexpr std::string_view value = "InteractionPayload";
};

std::vector<CommandDefinition> interactions_rows() {
  return {
      command<&list_interactions>("list_interactions", {"query"}),
      command<&create_interaction>("create_interaction", {"payload"}),
      command<&update_interaction>("update_interaction", {"id", "payload"}),
      command<&delete_interaction>("delete_interaction", {"id"}),
  };
}

}  // namespace quillory
