/*
 * Registers the two owner profile commands, each with its argument names and the entity types it
 * reads and writes. The RecordTypeName specialization gives the payload type the name
 * "OwnerProfilePayload" for the binding.
 */
#include "features/owner_profile/owner_profile_rows.h"

#include <string_view>

#include "dispatch/command_binding.h"
#include "features/owner_profile/owner_profile.h"
#include "features/owner_profile/owner_profile_commands.h"
#include "shapes/envelope_writers.h"

namespace quillory {

template <>
struct RecordTypeName<OwnerProfilePayload> {
  static constexpr std::string_view value = "OwnerProfilePayload";
};

std::vector<CommandDefinition> owner_profile_rows() {
  using enum EntityType;
  // The read takes no named argument; the update takes one, "payload", and both reads and writes
  // Profile.
  return {
      command<&get_owner_profile>("get_owner_profile", Reads{Profile}, Writes{}),
      command<&update_owner_profile>("update_owner_profile", {"payload"}, Reads{Profile},
                                     Writes{Profile}),
  };
}

}  // namespace quillory
