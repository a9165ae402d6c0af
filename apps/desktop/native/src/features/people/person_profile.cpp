/*
 * Holds the field tables that write the person profile and its row types as JSON, and the builders
 * that turn stored records into those rows. build_profile_relationship finds which end of a
 * relationship record is not the person and describes that other person through other_person.
 * build_person_profile fills only the person view, the relationship and interaction rows and their
 * two counts. The caller must fill the organization, tags, reminders, projects, archives and the
 * remaining counts.
 */
#include "features/people/person_profile.h"

#include "records/numeric_id.h"
#include "records/record_readers.h"
#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;

// Each table's entries list the members its write_json overload emits. notes is the only entry
// here marked optional.
constexpr auto kRelationship = shapes::shape<ProfileRelationship>(
    "ProfileRelationship",
    field("id", &ProfileRelationship::id),
    field("relation_type", &ProfileRelationship::relation_type),
    field("strength", &ProfileRelationship::strength),
    field("direction", &ProfileRelationship::direction),
    field("notes", &ProfileRelationship::notes).optional(),
    field("other_person", &ProfileRelationship::other_person));

constexpr auto kInteraction = shapes::shape<ProfileInteraction>(
    "ProfileInteraction",
    field("id", &ProfileInteraction::id),
    field("title", &ProfileInteraction::title),
    field("interaction_type", &ProfileInteraction::interaction_type),
    field("occurred_at", &ProfileInteraction::occurred_at).optional(),
    field("summary", &ProfileInteraction::summary).optional(),
    field("mood", &ProfileInteraction::mood).optional());

constexpr auto kReminder = shapes::shape<ProfileReminder>(
    "ProfileReminder",
    field("id", &ProfileReminder::id),
    field("title", &ProfileReminder::title),
    field("due_at", &ProfileReminder::due_at).optional(),
    field("status", &ProfileReminder::status));

constexpr auto kProject = shapes::shape<ProfileProject>(
    "ProfileProject",
    field("id", &ProfileProject::id),
    field("name", &ProfileProject::name),
    field("status", &ProfileProject::status).optional(),
    field("role", &ProfileProject::role).optional());

constexpr auto kArchive = shapes::shape<ProfileArchive>(
    "ProfileArchive",
    field("id", &ProfileArchive::id),
    field("title", &ProfileArchive::title),
    field("archive_type", &ProfileArchive::archive_type));

constexpr auto kStats = shapes::shape<PersonStats>(
    "PersonStats",
    field("relationship_count", &PersonStats::relationship_count),
    field("interaction_count", &PersonStats::interaction_count),
    field("pending_reminder_count", &PersonStats::pending_reminder_count),
    field("archive_count", &PersonStats::archive_count),
    field("project_count", &PersonStats::project_count),
    field("active_project_count", &PersonStats::active_project_count));

// organization is the only profile entry marked optional. Each list entry uses the table of its
// row type.
constexpr auto kProfile = shapes::shape<PersonProfile>(
    "PersonProfile",
    field("person", &PersonProfile::person),
    field("organization", &PersonProfile::organization).optional(),
    field("tags", &PersonProfile::tags),
    field("relationships", &PersonProfile::relationships),
    field("recent_interactions", &PersonProfile::recent_interactions),
    field("pending_reminders", &PersonProfile::pending_reminders),
    field("related_projects", &PersonProfile::related_projects),
    field("archives", &PersonProfile::archives),
    field("stats", &PersonProfile::stats));

// When no person record has this UUID, the result is id 0 with kUnknownPersonName. When the record
// exists but its `name` is absent or not text, the real id is kept but the name still falls back
// to kUnknownPersonName. The fourth member is always none.
PersonTitleBrief other_person(const Uuid& id, const IndexedSnapshot& records) {
  const EntityDocument* person = records.find(EntityType::Person, id);
  if (person == nullptr) {
    return {0, std::string(kUnknownPersonName), std::nullopt, std::nullopt};
  }
  const json::Value* name = record_field(*person, "name");
  return {record_id(*person),
          name != nullptr && name->is_string() ? name->as_string() : std::string(kUnknownPersonName),
          record_optional_text(*person, "title"), std::nullopt};
}

// Constructs one shapes::Registered from all seven tables.
const shapes::Registered kRegistered(kRelationship, kInteraction, kReminder, kProject, kArchive,
                                     kStats, kProfile);

}  // namespace

// Each overload forwards to the table of its type, with `out` passed straight through.
void write_json(const ProfileRelationship& row, std::string& out) { kRelationship.write(row, out); }
void write_json(const ProfileInteraction& row, std::string& out) { kInteraction.write(row, out); }
void write_json(const ProfileReminder& row, std::string& out) { kReminder.write(row, out); }
void write_json(const ProfileProject& row, std::string& out) { kProject.write(row, out); }
void write_json(const ProfileArchive& row, std::string& out) { kArchive.write(row, out); }
void write_json(const PersonStats& stats, std::string& out) { kStats.write(stats, out); }
void write_json(const PersonProfile& profile, std::string& out) { kProfile.write(profile, out); }

std::optional<ProfileRelationship> build_profile_relationship(const EntityDocument& relationship,
                                                              const Uuid& person,
                                                              const IndexedSnapshot& records) {
  // Either end may be none. Comparing a none with `person` is false, so a record with no readable
  // ends yields no row.
  const std::optional<Uuid> source = record_reference(relationship, "source_person_id");
  const std::optional<Uuid> target = record_reference(relationship, "target_person_id");
  std::optional<Uuid> other;
  // The source is tested first, so a link from the person to itself takes the target, which is the
  // person again.
  if (source == person) {
    other = target;
  } else if (target == person) {
    other = source;
  }
  // Also none when the person's end matches but the other end's stored id is no UUID.
  if (!other) return std::nullopt;
  ProfileRelationship row;
  row.id = record_id(relationship);
  row.relation_type = record_text(relationship, "relation_type");
  // A relationship without `strength` reads as 3, matching the struct default. A missing
  // `direction` reads as "undirected".
  row.strength = record_integer_or(relationship, "strength", 3);
  row.direction = record_optional_text(relationship, "direction").value_or("undirected");
  row.notes = record_optional_text(relationship, "notes");
  row.other_person = other_person(*other, records);
  return row;
}

// Copies the record's numeric id, its two text fields and its three optional texts into the row
// unchanged.
ProfileInteraction build_profile_interaction(const EntityDocument& interaction) {
  return {record_id(interaction),
          record_text(interaction, "title"),
          record_text(interaction, "interaction_type"),
          record_optional_text(interaction, "occurred_at"),
          record_optional_text(interaction, "summary"),
          record_optional_text(interaction, "mood")};
}

PersonProfile build_person_profile(const EntityDocument& person,
                                   std::vector<ProfileRelationship> relationships,
                                   std::vector<ProfileInteraction> recent_interactions) {
  PersonProfile profile;
  profile.person = build_person_view(person);
  // The sizes are read before the vectors are moved into the profile, because the moved-from
  // vectors cannot be used for the counts afterwards.
  profile.stats.relationship_count = static_cast<int64_t>(relationships.size());
  profile.stats.interaction_count = static_cast<int64_t>(recent_interactions.size());
  profile.relationships = std::move(relationships);
  profile.recent_interactions = std::move(recent_interactions);
  return profile;
}

}  // namespace quillory
