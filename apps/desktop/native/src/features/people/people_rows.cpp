#include "features/people/people_rows.h"

#include "dispatch/command_binding.h"
#include "dispatch/unbuilt.h"

namespace quillory {
namespace {

using unbuilt::Id;
using unbuilt::Record;
using unbuilt::OptionalRecord;
using unbuilt::kPeople;

}  // namespace

std::vector<CommandDefinition> people_rows() {
  return {
      command<kPeople<Id>>("get_person", {"id"}),
      command<kPeople<OptionalRecord<"PersonQuery">>>("list_persons", {"query"}),
      command<kPeople<Record<"PersonPayload">>>("create_person", {"payload"}),
      command<kPeople<Id, Record<"PersonPayload">>>("update_person", {"id", "payload"}),
      command<kPeople<Id>>("delete_person", {"id"}),
      command<kPeople<Id>>("get_person_profile", {"id"}),
      command<kPeople<Record<"PersonBatchPayload">>>("batch_update_persons", {"payload"}),
  };
}

}  // namespace quillory
