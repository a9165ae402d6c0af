/*
 * Assembles everything the person detail screen needs in one answer. Each section scans all
 * snapshot documents of one kind and keeps those linked to the person. Relationships keep the
 * first eight in snapshot order, and interactions keep the five newest. Reminders, projects and
 * archives are never cut. person_profile_of then replaces the plain view with the one from
 * PersonContext, takes the organization and tags from it, and derives every count from the kept
 * rows. get_person_profile loads the snapshot, finds the person by numeric id, and supplies the
 * current local time.
 */
#include "features/people/person_profile_command.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "features/people/person_commands.h"
#include "features/people/person_context.h"
#include "records/local_time.h"
#include "records/record_readers.h"

namespace quillory {
namespace {

// The stats count kept rows, so interaction_count never exceeds 5 and relationship_count never
// exceeds 8, however many records link the person.
constexpr size_t kProfileInteractions = 5;
constexpr size_t kProfileRelationships = 8;

// Compares the envelope's type text with the kind's stored name, so a record matches only when its
// type is written exactly that way.
bool of_kind(const EntityDocument& record, EntityType kind) {
  return record.envelope.type == entity_type_name(kind);
}

// Rows keep snapshot order and are not sorted. Records that don't involve the person add nothing
// and do not count toward the limit.
std::vector<ProfileRelationship> collect_profile_relationships(const IndexedSnapshot& records,
                                                               const Uuid& person) {
  std::vector<ProfileRelationship> rows;
  for (const DocumentRef& document : records.snapshot().documents) {
    if (!of_kind(*document, EntityType::Relationship)) continue;
    if (std::optional<ProfileRelationship> row =
            build_profile_relationship(*document, person, records)) {
      rows.push_back(std::move(*row));
      // Stops scanning once the eighth row is kept.
      if (rows.size() == kProfileRelationships) break;
    }
  }
  return rows;
}

// Stored `status` exactly "pending", linked to the person.
std::vector<ProfileReminder> collect_pending_reminders(const IndexedSnapshot& records,
                                                       const Uuid& person) {
  std::vector<ProfileReminder> rows;
  for (const DocumentRef& document : records.snapshot().documents) {
    const EntityDocument& reminder = *document;
    if (!of_kind(reminder, EntityType::Reminder)) continue;
    // Compares parsed UUIDs. A missing or unreadable `person_id` never matches, while other text
    // forms of the same UUID do (the test's undashed capital form is accepted).
    if (record_reference(reminder, "person_id") != person) continue;
    // Because only exact "pending" passes, every row's status is "pending".
    if (record_text(reminder, "status") != "pending") continue;
    rows.push_back({record_id(reminder), record_text(reminder, "title"),
                    record_optional_text(reminder, "due_at"), record_text(reminder, "status")});
  }
  return rows;
}

// Projects whose `people` list names the person; the role of the first such entry.
std::vector<ProfileProject> collect_related_projects(const IndexedSnapshot& records,
                                                     const Uuid& person) {
  std::vector<ProfileProject> rows;
  for (const DocumentRef& document : records.snapshot().documents) {
    const EntityDocument& project = *document;
    if (!of_kind(project, EntityType::Project)) continue;
    const json::Value* people = record_field(project, "people");
    if (people == nullptr || !people->is_array()) continue;
    // Non-object entries are skipped. The break after the first match keeps a project listed once
    // even when it names the person twice, with that first entry's role.
    for (const json::Value& entry : people->as_array()) {
      if (!entry.is_object() || reference_value(entry.find("person_id")) != person) continue;
      rows.push_back({record_id(project), record_text(project, "name"),
                      record_optional_text(project, "status"), optional_text(entry.find("role"))});
      break;
    }
  }
  return rows;
}

// All archives whose `person_id` is the person, in snapshot order.
std::vector<ProfileArchive> collect_archives(const IndexedSnapshot& records, const Uuid& person) {
  std::vector<ProfileArchive> rows;
  for (const DocumentRef& document : records.snapshot().documents) {
    const EntityDocument& archive = *document;
    if (!of_kind(archive, EntityType::Archive)) continue;
    if (record_reference(archive, "person_id") != person) continue;
    rows.push_back({record_id(archive), record_text(archive, "title"),
                    record_text(archive, "archive_type")});
  }
  return rows;
}

}  // namespace

// False when `people` is absent or not an array. Entries that are not objects, or whose
// `person_id` is not a UUID, never match.
bool record_people_contains(const EntityDocument& record, const Uuid& person) {
  const json::Value* people = record_field(record, "people");
  if (people == nullptr || !people->is_array()) return false;
  return std::any_of(people->as_array().begin(), people->as_array().end(),
                     [&](const json::Value& entry) {
                       return entry.is_object() && reference_value(entry.find("person_id")) == person;
                     });
}

std::vector<ProfileInteraction> collect_profile_interactions(const IndexedSnapshot& records,
                                                             const Uuid& person,
                                                             const LocalTime& time) {
  // `position` keeps the document's index so that equal instants can keep snapshot order.
  struct Candidate {
    std::optional<Timestamp> instant;
    size_t position;  // in snapshot order
    const EntityDocument* record;
  };
  std::vector<Candidate> candidates;
  const std::vector<DocumentRef>& documents = records.snapshot().documents;
  for (size_t position = 0; position < documents.size(); ++position) {
    const DocumentRef& document = documents[position];
    if (!of_kind(*document, EntityType::Interaction)) continue;
    if (!record_people_contains(*document, person)) continue;
    std::optional<std::string> occurred = record_optional_text(*document, "occurred_at");
    // An absent `occurred_at`, or one instant_of cannot read, leaves the instant none, which sorts
    // last.
    candidates.push_back(
        {occurred ? time.instant_of(*occurred) : std::nullopt, position, document.get()});
  }
  // For example, with 8 candidates kept is 5, and with 3 candidates it is 3.
  const size_t kept = std::min(candidates.size(), kProfileInteractions);
  // Only the first `kept` elements end up ordered; the rest stay in unspecified order and are not
  // read.
  std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(kept),
                    candidates.end(), [](const Candidate& a, const Candidate& b) {
                      // A record with an instant goes before one without.
                      if (a.instant.has_value() != b.instant.has_value()) return a.instant.has_value();
                      // Reaching here means both have an instant or both lack one. Later instants
                      // come first, so an instant of April 1 goes before one of March 15.
                      if (a.instant && *a.instant != *b.instant) return *a.instant > *b.instant;
                      // Ties, including two records that both lack an instant, fall back to
                      // snapshot index, which keeps the order deterministic.
                      return a.position < b.position;
                    });
  std::vector<ProfileInteraction> rows;
  for (size_t i = 0; i < kept; ++i) rows.push_back(build_profile_interaction(*candidates[i].record));
  return rows;
}

PersonProfile person_profile_of(const EntityDocument& person, const IndexedSnapshot& records,
                                const LastContactIndex& contacts) {
  const Uuid& id = person.envelope.id;
  // The interactions are sorted with the same clock the contact index holds.
  PersonProfile profile = build_person_profile(
      person, collect_profile_relationships(records, id),
      collect_profile_interactions(records, id, contacts.time()));
  const PersonContext context(records, contacts);
  // Replaces the view built by build_person_profile with the one PersonContext builds.
  // Organization and tags are then copied from that view, so the two always agree.
  profile.person = context.view(person);
  profile.organization = profile.person.organization;
  profile.tags = profile.person.tags;
  profile.pending_reminders = collect_pending_reminders(records, id);
  profile.related_projects = collect_related_projects(records, id);
  profile.archives = collect_archives(records, id);
  profile.stats.pending_reminder_count = static_cast<int64_t>(profile.pending_reminders.size());
  profile.stats.archive_count = static_cast<int64_t>(profile.archives.size());
  profile.stats.project_count = static_cast<int64_t>(profile.related_projects.size());
  // A project with no status, or any status other than exactly "active", is not counted.
  profile.stats.active_project_count = std::count_if(
      profile.related_projects.begin(), profile.related_projects.end(),
      [](const ProfileProject& project) { return project.status == "active"; });
  return profile;
}

Result<PersonProfile> get_person_profile(int64_t id, AppState& state) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  // A failure to load the snapshot is passed on unchanged.
  if (!records.ok()) return std::move(records).error();
  // Looks the person up by the numeric id the caller sent. An unknown id becomes an internal error
  // carrying kPersonNotFound.
  const EntityDocument* person = records->find(EntityType::Person, id);
  if (person == nullptr) return CommandError::internal(std::string(kPersonNotFound));
  const LastContactIndex contacts(*records, LocalTime::current());
  return person_profile_of(*person, *records, contacts);
}

}  // namespace quillory
