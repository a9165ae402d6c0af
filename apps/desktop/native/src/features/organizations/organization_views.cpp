/*
 * Defines the JSON output shapes for an organization's full view, its stats, its profile and its
 * summary row, along with the builders that fill them from a stored record. The field order in
 * each shape is the key order of the written JSON, which the view tests pin with goldens. The
 * builders read the record through record_text and record_optional_text, so a missing or non-text
 * value becomes "" for required texts and none for optional ones. The profile nests a full view
 * and derives its stats from the lengths of the lists it is given.
 */
#include "features/organizations/organization_views.h"

#include "records/record_briefs.h"
#include "records/record_readers.h"
#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using V = OrganizationView;
using St = OrganizationStats;
using P = OrganizationProfile;
using S = OrganizationSummary;

// The output key is "type", but build_organization_view reads it from kOrganizationTypeField. In
// the tests that stored key is "organization_type".
constexpr auto kView = shapes::shape<V>("OrganizationView",
                                          field("id", &V::id),
                                          field("name", &V::name),
                                          field("type", &V::type).optional(),
                                          field("industry", &V::industry).optional(),
                                          field("region", &V::region).optional(),
                                          field("address", &V::address).optional(),
                                          field("website", &V::website).optional(),
                                          field("notes", &V::notes).optional(),
                                          field("created_at", &V::created_at),
                                          field("updated_at", &V::updated_at));

constexpr auto kStats = shapes::shape<St>("OrganizationStats",
                                            field("people_count", &St::people_count),
                                            field("project_count", &St::project_count));

// The stats come after both lists in the written profile.
constexpr auto kProfile = shapes::shape<P>("OrganizationProfile",
                                             field("organization", &P::organization),
                                             field("people", &P::people),
                                             field("projects", &P::projects),
                                             field("stats", &P::stats));

// A shorter row than the view: it leaves out address, website, notes and timestamps, and adds the
// two counts.
constexpr auto kSummary = shapes::shape<S>("OrganizationSummary",
                                             field("id", &S::id),
                                             field("name", &S::name),
                                             field("type", &S::type).optional(),
                                             field("industry", &S::industry).optional(),
                                             field("region", &S::region).optional(),
                                             field("people_count", &S::people_count),
                                             field("project_count", &S::project_count));

const shapes::Registered kRegistered(kView, kStats, kProfile, kSummary);

}  // namespace

void write_json(const OrganizationView& view, std::string& out) { kView.write(view, out); }
void write_json(const OrganizationStats& stats, std::string& out) { kStats.write(stats, out); }
void write_json(const OrganizationProfile& profile, std::string& out) {
  kProfile.write(profile, out);
}
void write_json(const OrganizationSummary& row, std::string& out) { kSummary.write(row, out); }

OrganizationView build_organization_view(const EntityDocument& organization) {
  const EntityDocument& o = organization;
  // This is positional brace initialization in OrganizationView's member order. Reordering the
  // struct's string members would silently put values under the wrong keys. `updated_at` comes
  // from record_updated_at, not from a data field: the test records have no such key, yet they get
  // a value.
  return {record_id(o),
          record_text(o, "name"),
          record_optional_text(o, kOrganizationTypeField),
          record_optional_text(o, "industry"),
          record_optional_text(o, "region"),
          record_optional_text(o, "address"),
          record_optional_text(o, "website"),
          record_optional_text(o, "notes"),
          record_text(o, "created_at"),
          record_updated_at(o)};
}

OrganizationProfile build_organization_profile(const EntityDocument& organization,
                                               std::vector<PersonBrief> people,
                                               std::vector<ProjectBrief> projects) {
  OrganizationProfile profile;
  profile.organization = build_organization_view(organization);
  // The counts are taken before the vectors are moved into the profile. After the move, their
  // sizes could no longer be relied on.
  profile.stats = {static_cast<int64_t>(people.size()), static_cast<int64_t>(projects.size())};
  profile.people = std::move(people);
  profile.projects = std::move(projects);
  return profile;
}

OrganizationSummary build_organization_summary(const EntityDocument& organization,
                                               int64_t people_count, int64_t project_count) {
  const EntityDocument& o = organization;
  // The counts are written as given, with no check against the records.
  return {record_id(o),
          record_text(o, "name"),
          record_optional_text(o, kOrganizationTypeField),
          record_optional_text(o, "industry"),
          record_optional_text(o, "region"),
          people_count,
          project_count};
}

ProjectBrief build_profile_project_brief(const EntityDocument& project) {
  // record_text gives "" for a project with no text `status`.
  return {record_id(project), record_text(project, "name"), record_text(project, "status")};
}

}  // namespace quillory
