/*
 * Tests view building against a small indexed snapshot holding persons, organizations, a project
 * and a tag record. It checks that links resolve only to records of the matching kind, in stored
 * order with repeats kept, across several id spellings, and that a record with wrongly typed
 * fields still yields a view with default values.
 */
#include "features/interactions/interaction_views.h"

#include <gtest/gtest.h>

#include "records/numeric_id.h"
#include "records/test_snapshot.h"
#include "shapes/activity_test_support.h"

namespace quillory {
namespace {

using testing::indexed_records;
using testing::stored_record;

constexpr std::string_view kAda = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr std::string_view kBob = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
constexpr std::string_view kAcme = "3d813cbb-47fb-42ba-91df-831e1593ac29";
constexpr std::string_view kBeta = "16fd2706-8baf-433b-82eb-8c7fada847da";
constexpr std::string_view kPlan = "886313e1-3b8a-5372-9b90-0c9aee199e5d";
constexpr std::string_view kMeeting = "6ba7b810-9dad-11d1-80b4-00c04fd430c8";

// Converts a UUID text to the numeric id that views carry. value() requires that the text parses.
int64_t number(std::string_view uuid) { return numeric_id(Uuid::parse(uuid).value()); }

class InteractionViewsTest : public ::testing::Test {
 protected:
  // Bob's stored name is a number and his avatar is "", so his brief shows an empty name and no
  // avatar.
  IndexedSnapshot records = indexed_records({
      stored_record("person", kAda, R"({"name":"Ada","avatar":"preset:cartoon-3"})"),
      stored_record("person", kBob, R"({"name":5,"avatar":""})"),
      stored_record("organization", kAcme, R"({"name":"Acme"})"),
      stored_record("organization", kBeta, R"({"name":"Beta"})"),
      stored_record("project", kPlan, R"({"name":"Plan"})"),
      // A record of another kind under a linked id is not a project.
      stored_record("tag", kMeeting, R"({"name":"not a project"})"),
  });
};

TEST_F(InteractionViewsTest, LinksThatExistInStoredOrder) {
  const EntityDocument meeting = stored_record(
      "interaction", kMeeting,
      R"({"title":"见面","interaction_type":"见面","occurred_at":"2024-05-01T08:00:00Z",)"
      R"("summary":"s","created_at":"2024-04-01T00:00:00+00:00",)"
      R"("people":[{"person_id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7"},)"
      R"({"person_id":"3d813cbb-47fb-42ba-91df-831e1593ac29"},"0f8fad5b-d9cb-469f-a165-70867728950e",)"
      R"({"person_id":5},{"person_id":"urn:uuid:0f8fad5b-d9cb-469f-a165-70867728950e"},)"
      R"({"person_id":"0f8fad5b-d9cb-469f-a165-70867728950e"}],)"
      R"("organization_ids":"16fd2706-8baf-433b-82eb-8c7fada847da, 3d813cbb47fb42ba91df831e1593ac29",)"
      R"("project_ids":["886313e1-3b8a-5372-9b90-0c9aee199e5d","6ba7b810-9dad-11d1-80b4-00c04fd430c8",7]})");
  // In `people`, Bob is found by upper-case text, Acme's id matches no person, the bare string
  // entry is skipped, numeric person_id 5 is skipped, and both the urn: form and the canonical
  // text resolve to Ada. organization_ids is one comma-separated text that mixes a hyphenless UUID
  // and yields Beta and then Acme. Among project_ids, the id of the tag record and the number 7
  // are dropped.
  const InteractionView view = build_interaction_view(meeting, records);
  EXPECT_EQ(view.id, number(kMeeting));
  EXPECT_EQ(view.title, "见面");
  EXPECT_EQ(view.summary, "s");
  EXPECT_EQ(view.created_at, "2024-04-01T00:00:00+00:00");
  // Bob by upper-case text, the organization id that is no person left out, Ada twice.
  EXPECT_EQ(view.persons, (std::vector<PersonBrief>{{number(kBob), "", std::nullopt},
                                                    {number(kAda), "Ada", std::string("preset:cartoon-3")},
                                                    {number(kAda), "Ada", std::string("preset:cartoon-3")}}));
  EXPECT_EQ(view.organizations,
            (std::vector<NamedRef>{{number(kBeta), "Beta"}, {number(kAcme), "Acme"}}));
  EXPECT_EQ(view.projects, (std::vector<NamedRef>{{number(kPlan), "Plan"}}));
}

// Every text holding the wrong JSON type becomes its default, and so does an empty summary: it
// shows as nullopt.
TEST_F(InteractionViewsTest, MalformedRecordTakesTheDefaults) {
  const EntityDocument broken = stored_record(
      "interaction", kMeeting,
      R"({"title":1,"interaction_type":null,"occurred_at":"","summary":"","details":3,)"
      R"("next_action":[],"mood":false,"created_at":7,"people":{"person_id":"x"},)"
      R"("organization_ids":5,"project_ids":null})");
  const InteractionView view = build_interaction_view(broken, records);
  InteractionView expected;
  expected.id = number(kMeeting);
  // updated_at is not taken from the fields and always has some value, so it is copied from the
  // result and only checked for being non-empty.
  expected.updated_at = view.updated_at;
  EXPECT_EQ(view, expected);
  EXPECT_FALSE(view.updated_at.empty());
  // Even with no usable links, the written JSON keeps the three keys as empty arrays.
  EXPECT_EQ(to_json_text(view).substr(to_json_text(view).find("\"persons\"")),
            R"("persons":[],"organizations":[],"projects":[]})");
}

}  // namespace
}  // namespace quillory
