#pragma once

// get_person_profile: the person with the relationships seen from the person, recent
// interactions naming the person, and counts. Reminders, projects and archives have their
// rows in the shape but the profile is sent with those lists empty.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "features/people/person_view.h"
#include "model/document.h"
#include "records/record_index.h"
#include "shapes/briefs.h"

namespace quillory {

// The name shown for the other end of a relationship whose person is gone.
inline constexpr std::string_view kUnknownPersonName = "未知";

struct ProfileRelationship {
  int64_t id = 0;
  std::string relation_type;
  int64_t strength = 3;
  std::string direction;
  std::optional<std::string> notes;
  PersonTitleBrief other_person;
  bool operator==(const ProfileRelationship&) const = default;
};

struct ProfileInteraction {
  int64_t id = 0;
  std::string title;
  std::string interaction_type;
  std::optional<std::string> occurred_at;
  std::optional<std::string> summary;
  std::optional<std::string> mood;
  bool operator==(const ProfileInteraction&) const = default;
};

struct ProfileReminder {
  int64_t id = 0;
  std::string title;
  std::optional<std::string> due_at;
  std::string status;
  bool operator==(const ProfileReminder&) const = default;
};

struct ProfileProject {
  int64_t id = 0;
  std::string name;
  std::optional<std::string> status;
  std::optional<std::string> role;
  bool operator==(const ProfileProject&) const = default;
};

struct ProfileArchive {
  int64_t id = 0;
  std::string title;
  std::string archive_type;
  bool operator==(const ProfileArchive&) const = default;
};

struct PersonStats {
  int64_t relationship_count = 0;
  int64_t interaction_count = 0;
  int64_t pending_reminder_count = 0;
  int64_t archive_count = 0;
  int64_t project_count = 0;
  int64_t active_project_count = 0;
  bool operator==(const PersonStats&) const = default;
};

struct PersonProfile {
  PersonView person;
  std::optional<OrganizationBrief> organization;
  std::vector<TagRef> tags;
  std::vector<ProfileRelationship> relationships;
  std::vector<ProfileInteraction> recent_interactions;
  std::vector<ProfileReminder> pending_reminders;
  std::vector<ProfileProject> related_projects;
  std::vector<ProfileArchive> archives;
  PersonStats stats;
  bool operator==(const PersonProfile&) const = default;
};

void write_json(const ProfileRelationship& row, std::string& out);
void write_json(const ProfileInteraction& row, std::string& out);
void write_json(const ProfileReminder& row, std::string& out);
void write_json(const ProfileProject& row, std::string& out);
void write_json(const ProfileArchive& row, std::string& out);
void write_json(const PersonStats& stats, std::string& out);
void write_json(const PersonProfile& profile, std::string& out);

// The relationship seen from `person`: the other end is the target when the person is the
// source (also for a link of the person with itself), else the source. None when the person
// is at neither end or the other end's stored id is no UUID. The other person is looked up
// among the person records: a gone person shows id 0 and the name "未知".
std::optional<ProfileRelationship> build_profile_relationship(const EntityDocument& relationship,
                                                              const Uuid& person,
                                                              const IndexedSnapshot& records);

ProfileInteraction build_profile_interaction(const EntityDocument& interaction);

// The profile of `person` with the chosen rows; the counts are the rows' numbers, the other
// lists empty and `organization` none.
PersonProfile build_person_profile(const EntityDocument& person,
                                   std::vector<ProfileRelationship> relationships,
                                   std::vector<ProfileInteraction> recent_interactions);

}  // namespace quillory
