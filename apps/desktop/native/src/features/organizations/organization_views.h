#pragma once

// What the organization commands answer: one organization in full, its profile with the
// persons and projects that name it, and its row in the tag profile.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/document.h"
#include "shapes/briefs.h"

namespace quillory {

struct OrganizationView {
  int64_t id = 0;
  std::string name;
  std::optional<std::string> type;
  std::optional<std::string> industry;
  std::optional<std::string> region;
  std::optional<std::string> address;
  std::optional<std::string> website;
  std::optional<std::string> notes;
  std::string created_at;
  std::string updated_at;
  bool operator==(const OrganizationView&) const = default;
};

struct OrganizationStats {
  int64_t people_count = 0;
  int64_t project_count = 0;
  bool operator==(const OrganizationStats&) const = default;
};

struct OrganizationProfile {
  OrganizationView organization;
  std::vector<PersonBrief> people;
  std::vector<ProjectBrief> projects;
  OrganizationStats stats;
  bool operator==(const OrganizationProfile&) const = default;
};

struct OrganizationSummary {
  int64_t id = 0;
  std::string name;
  std::optional<std::string> type;
  std::optional<std::string> industry;
  std::optional<std::string> region;
  int64_t people_count = 0;
  int64_t project_count = 0;
  bool operator==(const OrganizationSummary&) const = default;
};

void write_json(const OrganizationView& view, std::string& out);
void write_json(const OrganizationStats& stats, std::string& out);
void write_json(const OrganizationProfile& profile, std::string& out);
void write_json(const OrganizationSummary& row, std::string& out);

// Texts empty or not texts: "" for the name and created_at, none for the others.
OrganizationView build_organization_view(const EntityDocument& organization);
// The counts are the lists' lengths.
OrganizationProfile build_organization_profile(const EntityDocument& organization,
                                               std::vector<PersonBrief> people,
                                               std::vector<ProjectBrief> projects);
// The counts as the caller has them (the tag profile passes what it counted, or 0).
OrganizationSummary build_organization_summary(const EntityDocument& organization,
                                               int64_t people_count, int64_t project_count);
// A project as the organization profile lists it: `status` always a text, "" when none.
ProjectBrief build_profile_project_brief(const EntityDocument& project);

}  // namespace quillory
