/*
 * Builds the profile of one tag from a fresh indexed snapshot of the workspace. It walks every
 * stored document once, in snapshot order, and uses `carries_tag` to sort tagged persons,
 * projects, organizations and relationships into their own lists. Person rows are shaped by a
 * `PersonContext` that shares one `LastContactIndex`. Organizations are held back until the walk
 * ends so that member counts are worked out in a single pass. The stats are taken from the list
 * sizes last, so they always match the lists, and `kShape` writes the result as JSON in its field
 * order.
 */
#include "features/tags/tag_profile.h"

#include <utility>

#include "features/organizations/organization_members.h"
#include "features/people/person_context.h"
#include "features/projects/project_views.h"
#include "features/tags/tag_commands.h"
#include "records/last_contact.h"
#include "records/local_time.h"
#include "records/record_briefs.h"
#include "records/record_index.h"
#include "records/record_readers.h"
#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using P = TagProfile;

// The field order here is the key order of the written JSON, which the profile tests check
// exactly.
constexpr auto kShape = shapes::shape<P>("TagProfile",
                                           field("tag", &P::tag),
                                           field("people", &P::people),
                                           field("projects", &P::projects),
                                           field("organizations", &P::organizations),
                                           field("relationships", &P::relationships),
                                           field("stats", &P::stats));

// Whether a stored `tag_ids` list names the tag. Persons keep the tag's UUID text, which
// is compared as a UUID; every kind may keep the tag's number as a JSON integer. A number
// written as text names nothing.
bool carries_tag(const EntityDocument& record, const EntityDocument& tag, bool by_uuid) {
  // A missing or non-array `tag_ids` matches nothing, so a record holding "not a list" is simply
  // left out.
  const json::Value* tag_ids = record_field(record, "tag_ids");
  if (tag_ids == nullptr || !tag_ids->is_array()) return false;
  const int64_t number = record_id(tag);
  // The loop returns on the first matching element, so a tag listed twice still counts once and
  // the record is added to the profile once.
  for (const json::Value& element : tag_ids->as_array()) {
    if (std::optional<int64_t> value = integer_value(&element)) {
      if (*value == number) return true;
    } else if (by_uuid) {
      // Only non-integer elements reach here, and only for persons, so a quoted number that does
      // not parse as a UUID falls through and matches nothing.
      if (std::optional<Uuid> id = reference_value(&element); id && *id == tag.envelope.id) {
        return true;
      }
    }
  }
  return false;
}

// Constructed at namespace scope, so the profile shape is set up once, before any call to
// `write_json`.
const shapes::Registered kRegistered(kShape);

}  // namespace

void write_json(const TagProfile& profile, std::string& out) { kShape.write(profile, out); }

Result<TagProfile> get_tag_profile(int64_t id, AppState& state) {
  // Each call loads its own snapshot, and a load failure is passed straight back to the caller.
  Result<IndexedSnapshot> loaded = IndexedSnapshot::load(state.workspace());
  if (!loaded.ok()) return std::move(loaded).error();
  const IndexedSnapshot& records = *loaded;
  const EntityDocument* tag = records.find(EntityType::Tag, id);
  // A tag id that was never stored and a deleted tag both end here with the same internal error.
  if (tag == nullptr) return CommandError::internal(std::string(kTagNotFound));

  TagProfile profile;
  profile.tag = build_tag_view(*tag);
  // Last contact is worked out against the current local time, so interactions dated after now do
  // not count yet.
  const LastContactIndex contacts(records, LocalTime::current());
  // Both `persons` and `contacts` read from `records`, so the snapshot must outlive them; each
  // tagged person row gets its derived last contact and its organization brief from here.
  const PersonContext persons(records, contacts);
  std::vector<const EntityDocument*> organizations;
  // List order follows snapshot order; nothing below sorts the results.
  for (const DocumentRef& document : records.snapshot().documents) {
    const std::string& type = document->envelope.type;
    if (type == entity_type_name(EntityType::Person)) {
      // Only persons pass true, so only persons may name the tag by UUID text.
      if (carries_tag(*document, *tag, true)) {
        profile.people.push_back(persons.tagged(*document));
      }
    } else if (type == entity_type_name(EntityType::Project)) {
      if (carries_tag(*document, *tag, false)) {
        profile.projects.push_back(project_summary_of(build_project_view(*document, records)));
      }
    } else if (type == entity_type_name(EntityType::Organization)) {
      // Raw pointers into the snapshot are stored here; they stay valid only while `loaded` is
      // alive.
      if (carries_tag(*document, *tag, false)) organizations.push_back(document.get());
    } else if (type == entity_type_name(EntityType::Relationship)) {
      if (carries_tag(*document, *tag, false)) {
        profile.relationships.push_back(build_relationship_summary(*document, records));
      }
    }
  }
  // When no organization carries the tag, the member count pass is skipped entirely.
  if (!organizations.empty()) {
    // Counted once for all of them rather than once per organization.
    const auto counts = count_organization_members(records);
    for (const EntityDocument* organization : organizations) {
      auto found = counts.find(organization);
      // An organization that has no entry in the counts gets zero people and zero projects.
      const MemberCounts members = found == counts.end() ? MemberCounts{} : found->second;
      profile.organizations.push_back(
          build_organization_summary(*organization, members.people, members.projects));
    }
  }
  profile.stats = {static_cast<int64_t>(profile.people.size()),
                   static_cast<int64_t>(profile.projects.size()),
                   static_cast<int64_t>(profile.organizations.size()),
                   static_cast<int64_t>(profile.relationships.size())};
  return profile;
}

}  // namespace quillory
