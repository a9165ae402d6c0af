/*
 * Lists the interaction commands as CommandDefinition rows, each binding a handler to its command
 * name, its argument names and the entity kinds it reads and writes. The two RecordTypeName
 * specializations give the query and payload argument types their names as text.
 */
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
  using enum EntityType;
  // list reads every kind it joins and writes none. create reads only the kinds it links to, since
  // the interaction does not exist yet. delete reads and writes only Interaction. The braced names
  // follow the order of the handler's parameters, for example {"id", "payload"} for update.
  return {
      command<&list_interactions>("list_interactions", {"query"},
                                  Reads{Organization, Person, Interaction, Project}, Writes{}),
      command<&create_interaction>("create_interaction", {"payload"},
                                   Reads{Organization, Person, Project}, Writes{Interaction}),
      command<&update_interaction>("update_interaction", {"id", "payload"},
                                   Reads{Organization, Person, Interaction, Project},
                                   Writes{Interaction}),
      command<&delete_interaction>("delete_interaction", {"id"}, Reads{Interaction},
                                   Writes{Interaction}),
  };
}

}  // namespace quillory
