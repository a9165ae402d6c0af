/*
 * Finds the persons and projects that link to an organization, either as lists for one
 * organization or as counts for all organizations at once. A person's link is resolved by
 * person_organization_record, and a project's links come from the organization_id of each entry in
 * its `organizations` array, resolved through the snapshot index. Both public functions walk
 * records.snapshot().documents once, in snapshot order, and match organizations by document
 * address. Because of that, the organization passed in must be a record of the same
 * IndexedSnapshot.
 */
#include "features/organizations/organization_members.h"

#include <unordered_set>

#include "features/people/person_context.h"
#include "records/record_readers.h"

namespace quillory {
namespace {

constexpr std::string_view kPerson = "person";
constexpr std::string_view kProject = "project";

// The organizations a project's entries name, each once, in entry order.
std::vector<const EntityDocument*> project_organizations(const IndexedSnapshot& records,
                                                         const EntityDocument& project) {
  std::vector<const EntityDocument*> found;
  const json::Value* entries = record_field(project, "organizations");
  if (entries == nullptr || !entries->is_array()) return found;
  for (const json::Value& entry : entries->as_array()) {
    if (!entry.is_object()) continue;
    // An entry whose organization_id gives no id is skipped, as is a non-object entry above.
    std::optional<Uuid> id = reference_value(json::sorted_find(entry.as_object(), "organization_id"));
    if (!id) continue;
    const EntityDocument* organization = records.find(EntityType::Organization, *id);
    // A reference to an organization that is not in this snapshot is dropped rather than reported.
    if (organization == nullptr) continue;
    bool seen = false;
    // A linear scan is used because the lists are short. Two entries naming the same organization
    // yield it once, so a project counts once per organization.
    for (const EntityDocument* earlier : found) seen = seen || earlier == organization;
    if (!seen) found.push_back(organization);
  }
  return found;
}

}  // namespace

OrganizationMembers organization_members(const IndexedSnapshot& records,
                                         const EntityDocument& organization) {
  OrganizationMembers members;
  for (const DocumentRef& document : records.snapshot().documents) {
    const std::string& type = document->envelope.type;
    if (type == kPerson) {
      // This is a pointer comparison, so it only matches when `organization` comes from `records`
      // itself.
      if (person_organization_record(*document, records) == &organization) {
        members.people.push_back(document.get());
      }
    } else if (type == kProject) {
      for (const EntityDocument* named : project_organizations(records, *document)) {
        if (named == &organization) {
          members.projects.push_back(document.get());
          // The list holds each organization once, so the first match settles the project and the
          // rest can be skipped.
          break;
        }
      }
    }
  }
  return members;
}

std::unordered_map<const EntityDocument*, MemberCounts> count_organization_members(
    const IndexedSnapshot& records) {
  std::unordered_map<const EntityDocument*, MemberCounts> counts;
  for (const DocumentRef& document : records.snapshot().documents) {
    const std::string& type = document->envelope.type;
    if (type == kPerson) {
      // A person with no resolvable organization is not counted. An organization that nobody names
      // never gets a map entry.
      if (const EntityDocument* organization = person_organization_record(*document, records)) {
        ++counts[organization].people;
      }
    } else if (type == kProject) {
      for (const EntityDocument* organization : project_organizations(records, *document)) {
        ++counts[organization].projects;
      }
    }
  }
  return counts;
}

}  // namespace quillory
