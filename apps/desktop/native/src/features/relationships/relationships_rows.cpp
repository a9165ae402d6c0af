#include "features/relationships/relationships_rows.h"

#include "dispatch/command_binding.h"
#include "dispatch/unbuilt.h"

namespace quillory {
namespace {

using unbuilt::Id;
using unbuilt::OptionalInt;
using unbuilt::Record;
using unbuilt::kPeople;

}  // namespace

std::vector<CommandDefinition> relationships_rows() {
  return {
      command<kPeople<OptionalInt>>("list_relationships", {"personId"}),
      command<kPeople<Record<"RelationshipPayload">>>("create_relationship", {"payload"}),
      command<kPeople<Id, Record<"RelationshipPayload">>>("update_relationship", {"id", "payload"}),
      command<kPeople<Id>>("delete_relationship", {"id"}),
      command<kPeople<Id>>("list_person_relationships", {"personId"}),
  };
}

}  // namespace quillory
