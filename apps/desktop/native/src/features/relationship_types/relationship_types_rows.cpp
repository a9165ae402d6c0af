#include "features/relationship_types/relationship_types_rows.h"

#include "dispatch/command_binding.h"
#include "dispatch/unbuilt.h"

namespace quillory {
namespace {

using unbuilt::Id;
using unbuilt::Record;
using unbuilt::kPeople;

}  // namespace

std::vector<CommandDefinition> relationship_types_rows() {
  return {
      command<kPeople<Record<"RelationshipTypeQuery">>>("list_relationship_types", {"query"}),
      command<kPeople<Record<"RelationshipTypePayload">>>("create_relationship_type", {"payload"}),
      command<kPeople<Id, Record<"RelationshipTypePayload">>>("update_relationship_type",
                                                              {"id", "payload"}),
      command<kPeople<Id>>("delete_relationship_type", {"id"}),
  };
}

}  // namespace quillory
