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
  using enum EntityType;
  return {
      command<&get_organization>("get_organization", {"id"}, {.reads = {Organization}}),
      command<&list_organizations>("list_organizations", {"query"}, {.reads = {Organization}}),
      command<&create_organization>("create_organization", {"payload"}, {.writes = {Organization}}),
      command<&update_organization>("update_organization", {"id", "payload"},
                                    {.reads = {Organization}, .writes = {Organization}}),
      command<&delete_organization>("delete_organization", {"id"},
                                    {.reads = {Organization}, .writes = {Organization}}),
      command<&get_organization_profile>("get_organization_profile", {"id"},
                                         {.reads = {Organization, Person, Project}}),
  };
}

}  // namespace quillory
