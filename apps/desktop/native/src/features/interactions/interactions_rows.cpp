#include "features/interactions/interactions_rows.h"

#include "dispatch/command_binding.h"
#include "dispatch/unbuilt.h"

namespace quillory {
namespace {

using unbuilt::Id;
using unbuilt::Record;
using unbuilt::kActivity;

}  // namespace

std::vector<CommandDefinition> interactions_rows() {
  return {
      command<kActivity<Record<"InteractionQuery">>>("list_interactions", {"query"}),
      command<kActivity<Record<"InteractionPayload">>>("create_interaction", {"payload"}),
      command<kActivity<Id, Record<"InteractionPayload">>>("update_interaction", {"id", "payload"}),
      command<kActivity<Id>>("delete_interaction", {"id"}),
  };
}

}  // namespace quillory
