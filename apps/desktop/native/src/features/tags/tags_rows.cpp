#include "features/tags/tags_rows.h"

#include "dispatch/command_binding.h"
#include "dispatch/unbuilt.h"

namespace quillory {
namespace {

using unbuilt::Id;
using unbuilt::Record;
using unbuilt::kPeople;

}  // namespace

std::vector<CommandDefinition> tags_rows() {
  return {
      command<kPeople<Record<"TagQuery">>>("list_tags", {"query"}),
      command<kPeople<Record<"TagPayload">>>("create_tag", {"payload"}),
      command<kPeople<Id, Record<"TagPayload">>>("update_tag", {"id", "payload"}),
      command<kPeople<Id>>("delete_tag", {"id"}),
      command<kPeople<Id>>("get_tag_profile", {"id"}),
  };
}

}  // namespace quillory
