#include "features/organizations/organizations_rows.h"

#include <string_view>

#include "dispatch/command_binding.h"
#include "features/organizations/organization_commands.h"
#include "features/organizations/organization_payloads.h"
#include "shapes/envelope_writers.h"

namespace quillory {

template <>
struct RecordTypeName<OrganizationQuery> {
  static constexpr std::string_view value = "OrganizationQuery";
};
template <>
struct RecordTypeName<OrganizationCreate> {
  static constexpr std::string_view value = "OrganizationCreate";
};

std::vector<CommandDefinition> organizations_rows() {
  return {
      command<&get_organization>("get_organization", {"id"}),
      command<&list_organizations>("list_organizations", {"query"}),
      command<&create_organization>("create_organization", {"payload"}),
      command<&update_organization>("update_organization", {"id", "payload"}),
      command<&delete_organization>("delete_organization", {"id"}),
      command<&get_organization_profile>("get_organization_profile", {"id"}),
  };
}

}  // namespace quillory
