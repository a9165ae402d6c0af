/*
 * Builds small snapshots from stored records and checks the profile person_profile_of returns for
 * the person kAda. One test traces how interactions are picked and ordered by instant. The other
 * checks that each section is filled from linked records only and that each count matches its
 * rows. The clock is fixed at noon UTC, so the results do not depend on when the tests run.
 */
#include "features/people/person_profile_command.h"

#include <gtest/gtest.h>

#include <string>

#include "records/numeric_id.h"
#include "records/test_snapshot.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::indexed_records;
using testing::stored_record;

// Ada and Bo differ only in their last digit, the organization and the tag have ids of their own,
// and every record id from id_of is distinct from these.
constexpr std::string_view kAda = "00000000-0000-4000-8000-00000000000a";
constexpr std::string_view kBo = "00000000-0000-4000-8000-00000000000b";
constexpr std::string_view kOrg = "00000000-0000-4000-8000-0000000000f1";
constexpr std::string_view kTagA = "00000000-0000-4000-8000-0000000000e1";

// Gives the numeric id expected for a UUID, so expected rows can be written from their UUIDs.
int64_t number_of(std::string_view id) { return numeric_id(Uuid::parse(id).value()); }

std::string id_of(int n) {
  char id[37];
  // `%012d` pads the number to twelve digits: id_of(301) gives
  // "00000000-0000-4000-8000-000000000301". The 37-byte buffer holds the 36 characters plus the
  // terminator.
  std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
  return id;
}

// A fixed instant and the UTC zone make every time the tests use resolve the same way on each run.
LocalTime noon() {
  return LocalTime(Timestamp::parse_rfc3339("2024-05-01T12:00:00Z").value(), LocalZone::utc());
}

// A `people` list with one object naming the given person, the form record_people_contains looks
// for.
std::string naming(std::string_view person) {
  return "[{\"person_id\":\"" + std::string(person) + "\"}]";
}

// Indexes the records, builds a contact index at noon, and builds the profile of the person record
// kAda.
PersonProfile profile_of(std::vector<EntityDocument> records) {
  IndexedSnapshot snapshot = indexed_records(std::move(records));
  const LastContactIndex contacts(snapshot, noon());
  const EntityDocument* ada = snapshot.find(EntityType::Person, Uuid::parse(kAda).value());
  EXPECT_NE(ada, nullptr);
  return person_profile_of(*ada, snapshot, contacts);
}

// Eight interactions name Ada, so the limit of five applies. The newest interaction names only Bo
// and must be left out.
TEST(PersonProfileCommand, NewestFiveInteractionsByInstant) {
  std::vector<EntityDocument> records{stored_record("person", kAda, R"({"name":"Ada"})")};
  // In snapshot (id) order: the times are not in time order, one names Ada in capitals,
  // one is written with an offset, one names another person only, one has no time.
  const char* times[] = {"2024-01-01T00:00:00Z", "2024-04-01T00:00:00Z", "2024-02-01T00:00:00Z",
                         "2024-03-01T09:00:00+08:00", "2024-03-01T00:00:00Z", "not a time",
                         "2024-03-15T00:00:00Z", "2024-04-01T00:00:00Z"};
  for (int i = 0; i < 8; ++i) {
    // i3 names Ada in braces and capitals, and it still counts as naming her.
    std::string person = i == 3 ? "{00000000-0000-4000-8000-00000000000A}" : std::string(kAda);
    records.push_back(stored_record("interaction", id_of(100 + i),
                                    "{\"title\":\"i" + std::to_string(i) + "\",\"occurred_at\":\"" +
                                        times[i] + "\",\"people\":" + naming(person) + "}"));
  }
  // Dated 2024-04-30, this is newer than every Ada interaction, so its absence shows the person
  // filter is applied.
  records.push_back(stored_record("interaction", id_of(200),
                                  "{\"title\":\"other\",\"occurred_at\":\"2024-04-30T00:00:00Z\",\"people\":" +
                                      naming(kBo) + "}"));
  const PersonProfile profile = profile_of(std::move(records));
  std::vector<std::string> titles;
  for (const ProfileInteraction& row : profile.recent_interactions) titles.push_back(row.title);
  // i1 and i7 share an instant: snapshot order. i3 (+08:00) is 01:00Z, after i4 by the
  // instant although its text sorts after it.
  EXPECT_EQ(titles, (std::vector<std::string>{"i1", "i7", "i6", "i3", "i4"}));
  // Eight interactions qualify, but the count follows the five kept rows.
  EXPECT_EQ(profile.stats.interaction_count, 5);
}

// Each section must take only records linked to Ada, in snapshot order, and each count must follow
// from those rows.
TEST(PersonProfileCommand, SectionsAreFilledFromTheSnapshot) {
  const std::string ada(kAda);
  const PersonProfile profile = profile_of({
      stored_record("person", kAda,
                    "{\"name\":\"Ada\",\"organization_id\":\"" + std::string(kOrg) +
                        "\",\"tag_ids\":[\"" + std::string(kTagA) + "\"]}"),
      stored_record("person", kBo, R"({"name":"Bo","title":"CEO"})"),
      stored_record("organization", kOrg, R"({"name":"Acme","organization_type":"company"})"),
      stored_record("tag", kTagA, R"({"name":"VIP","color":"#f00"})"),
      stored_record("reminder", id_of(301),
                    "{\"title\":\"call\",\"status\":\"pending\",\"due_at\":\"2024-05-02\",\"person_id\":\"" +
                        ada + "\"}"),
      stored_record("reminder", id_of(302),
                    "{\"title\":\"mail\",\"status\":\"pending\",\"person_id\":\"" +
                        std::string("0000000000004000800000000000000A") + "\"}"),
      stored_record("reminder", id_of(303),
                    "{\"title\":\"lunch\",\"status\":\"pending\",\"due_at\":\"2024-01-01\",\"person_id\":\"" +
                        ada + "\"}"),
      stored_record("reminder", id_of(304),
                    "{\"title\":\"done\",\"status\":\"completed\",\"person_id\":\"" + ada + "\"}"),
      stored_record("project", id_of(401),
                    "{\"name\":\"Deal\",\"status\":\"active\",\"people\":[{\"person_id\":\"" + ada +
                        "\",\"role\":\"buyer\",\"influence_level\":3}]}"),
      stored_record("project", id_of(402),
                    "{\"name\":\"Old\",\"status\":\"won\",\"people\":[{\"person_id\":\"" + ada + "\"}]}"),
      stored_record("project", id_of(403), R"({"name":"Other","status":"active","people":[]})"),
      stored_record("archive", id_of(501),
                    "{\"title\":\"CV\",\"archive_type\":\"text\",\"person_id\":\"" + ada + "\"}"),
      stored_record("relationship", id_of(601),
                    "{\"relation_type\":\"friend\",\"source_person_id\":\"" + std::string(kBo) +
                        "\",\"target_person_id\":\"" + ada + "\"}"),
  });
  // Ada's `organization_id` UUID resolves to the Acme record, and the profile shares the view's
  // organization.
  ASSERT_TRUE(profile.organization);
  EXPECT_EQ(profile.organization->name, "Acme");
  EXPECT_EQ(profile.organization->type, "company");
  EXPECT_EQ(profile.person.organization, profile.organization);
  EXPECT_EQ(profile.tags, (std::vector<TagRef>{{number_of(kTagA), "VIP", "#f00"}}));
  // Reminders 301, 302 and 303 are pending and link Ada, 302 through an undashed capital UUID. The
  // completed 304 is left out. Order follows the snapshot, not `due_at`: 303 is due earlier but
  // comes last.
  ASSERT_EQ(profile.pending_reminders.size(), 3u);
  EXPECT_EQ(profile.pending_reminders[0],
            (ProfileReminder{number_of(id_of(301)), "call", "2024-05-02", "pending"}));
  EXPECT_EQ(profile.pending_reminders[1].title, "mail");
  // Projects 401 and 402 list Ada. Project 403 is active, but its empty `people` list keeps it
  // out.
  ASSERT_EQ(profile.related_projects.size(), 2u);
  EXPECT_EQ(profile.related_projects[0],
            (ProfileProject{number_of(id_of(401)), "Deal", "active", "buyer"}));
  // Project 402's entry has no `role`, so the row's role is none.
  EXPECT_EQ(profile.related_projects[1].role, std::nullopt);
  EXPECT_EQ(profile.archives, (std::vector<ProfileArchive>{{number_of(id_of(501)), "CV", "text"}}));
  // Bo is the source and Ada the target, so the other end shown is Bo.
  ASSERT_EQ(profile.relationships.size(), 1u);
  EXPECT_EQ(profile.relationships[0].other_person.name, "Bo");
  // In order: 1 relationship, 0 interactions, 3 pending reminders, 1 archive, 2 projects, and 1
  // active project (Deal only; Other is active but not linked to Ada).
  EXPECT_EQ(profile.stats, (PersonStats{1, 0, 3, 1, 2, 1}));
}

}  // namespace
}  // namespace quillory
