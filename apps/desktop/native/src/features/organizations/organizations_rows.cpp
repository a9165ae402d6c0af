#include "features/organizations/organizations_rows.h"

#include "dispatch/command_binding.h"
#include "dispatch/unbuilt.h"

namespace quillory {
namespace {

using unbuilt::Id;
using unbuilt::Record;
using unbuilt::OptionalRecord;
using unbuilt::kPeople;

}  // namespace

std::vector<CommandDefinition> organizations_rows() {
  return {
      command<kPeople<Id>>("get_organization", {"id"}),
      command<kPeople<OptionalRecord<"OrganizationQuery">>>("list_organizations", {"query"}),
      command<kPeople<Record<"OrganizationCreate">>>("create_organization", {"payload"}),
      command<kPeople<Id, Record<"OrganizationCreate">>>("update_organization", {"id", "payload"}),
      command<kPeople<Id>>("delete_organization", {"id"}),
      command<kPeople<Id>>("get_organization_profile", {"id"}),
  };
}

}  // namespace quillory
