#include "features/owner_profile/owner_profile_rows.h"

#include "dispatch/command_binding.h"
#include "dispatch/unbuilt.h"

namespace quillory {
namespace {

using unbuilt::Record;
using unbuilt::kPeople;

}  // namespace

std::vector<CommandDefinition> owner_profile_rows() {
  return {
      command<kPeople<>>("get_owner_profile"),
      command<kPeople<Record<"OwnerProfilePayload">>>("update_owner_profile", {"payload"}),
  };
}

}  // namespace quillory
