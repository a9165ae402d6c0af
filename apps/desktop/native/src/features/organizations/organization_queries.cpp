/*
 * Implements the read-only organization commands: listing, fetching one organization, and fetching
 * its profile. Each command loads a fresh IndexedSnapshot from the workspace, returns the load
 * error unchanged, and then works only on that snapshot. Listing builds a brief for every
 * organization record, filters the briefs, and then pages them. The profile resolves the
 * organization, gathers its members with organization_members, and turns each member into a brief.
 */
#include <utility>
#include <vector>

#include "features/organizations/organization_commands.h"
#include "features/organizations/organization_members.h"
#include "records/record_briefs.h"
#include "records/record_index.h"
#include "records/record_readers.h"
#include "records/text_case.h"

namespace quillory {
namespace {

bool matches(const OrganizationBrief& brief, const OrganizationQuery& query) {
  // `q` is matched as a substring of the name, ignoring case. For example, "ACME" matches "Acme
  // Ltd".
  if (query.q && !contains_ignoring_case(brief.name, *query.q)) return false;
  // An organization without a type never matches a type filter; case counts.
  if (query.type && brief.type != query.type) return false;
  return true;
}

// An unknown id becomes an internal CommandError carrying kOrganizationNotFound.
Result<const EntityDocument*> find_organization(const IndexedSnapshot& records, int64_t id) {
  const EntityDocument* organization = records.find(EntityType::Organization, id);
  if (organization == nullptr) return CommandError::internal(std::string(kOrganizationNotFound));
  return organization;
}

}  // namespace

Result<Page<OrganizationBrief>> list_organizations(std::optional<OrganizationQuery> query,
                                                   AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  // A missing query acts as an empty one: no filters, and a window from page_window with no limit
  // or offset.
  const OrganizationQuery filter = query.value_or(OrganizationQuery{});
  std::vector<OrganizationBrief> matching;
  for (const DocumentRef& document : records->snapshot().documents) {
    if (document->envelope.type != entity_type_name(EntityType::Organization)) continue;
    OrganizationBrief brief = organization_brief_of(*document);
    if (matches(brief, filter)) matching.push_back(std::move(brief));
  }
  // Filtering happens before paging, so limit and offset count matching organizations in snapshot
  // order, not all records.
  return make_page(std::move(matching), page_window(filter.limit, filter.offset));
}

Result<OrganizationView> get_organization(int64_t id, AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  Result<const EntityDocument*> organization = find_organization(*records, id);
  if (!organization.ok()) return std::move(organization).error();
  return build_organization_view(**organization);
}

Result<OrganizationProfile> get_organization_profile(int64_t id, AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  Result<const EntityDocument*> organization = find_organization(*records, id);
  if (!organization.ok()) return std::move(organization).error();
  // The members are found in the same snapshot the organization came from, which the pointer match
  // in organization_members requires.
  OrganizationMembers members = organization_members(*records, **organization);
  std::vector<PersonBrief> people;
  people.reserve(members.people.size());
  for (const EntityDocument* person : members.people) people.push_back(person_brief_of(*person));
  std::vector<ProjectBrief> projects;
  projects.reserve(members.projects.size());
  for (const EntityDocument* project : members.projects) {
    // Projects use the profile's own brief, whose `status` is always a text.
    projects.push_back(build_profile_project_brief(*project));
  }
  return build_organization_profile(**organization, std::move(people), std::move(projects));
}

}  // namespace quillory
