/*
 * Lists the six organization commands for dispatch, each with its handler, its argument names and
 * the entity types it reads and writes. The RecordTypeName specializations give the two payload
 * types the names used by their decoding shapes.
 */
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
  // The argument names follow each handler's parameter order. create reads nothing because it
  // loads no snapshot. The profile also reads Person and Project, because its members come from
  // those records.
  return {
      command<&get_organization>("get_organization", {"id"}, Reads{Organization}, Writes{}),
      command<&list_organizations>("list_organizations", {"query"}, Reads{Organization}, Writes{}),
      command<&create_organization>("create_organization", {"payload"}, Reads{},
                                    Writes{Organization}),
      command<&update_organization>("update_organization", {"id", "payload"}, Reads{Organization},
                                    Writes{Organization}),
      command<&delete_organization>("delete_organization", {"id"}, Reads{Organization},
                                    Writes{Organization}),
      command<&get_organization_profile>("get_organization_profile", {"id"},
                                         Reads{Organization, Person, Project}, Writes{}),
  };
}

}  // namespace quillory
