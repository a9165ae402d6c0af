/*
 * Tests profile, graph and row building against one fixture snapshot. The fixture holds a project
 * whose member lists mix valid, deleted and malformed entries, along with interactions and
 * reminders that reference the project in different id spellings. It also holds records that do
 * not reference the project. The checks cover member resolution, defaults, interaction ordering,
 * the open-reminder filter, graph id texts, an empty project, and type-mismatched fields that fall
 * back to defaults.
 */
#include "features/projects/project_profile_views.h"

#include <gtest/gtest.h>

#include "features/projects/project_views.h"
#include "records/numeric_id.h"
#include "records/test_snapshot.h"
#include "shapes/activity_test_support.h"

namespace quillory {
namespace {

using testing::indexed_records;
using testing::stored_record;

// Fixed UUID texts used as record ids and references throughout the fixture.
constexpr std::string_view kPlan = "886313e1-3b8a-5372-9b90-0c9aee199e5d";
constexpr std::string_view kAda = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr std::string_view kBob = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
constexpr std::string_view kGone = "3d813cbb-47fb-42ba-91df-831e1593ac29";
constexpr std::string_view kAcme = "16fd2706-8baf-433b-82eb-8c7fada847da";
constexpr std::string_view kTag = "6ba7b810-9dad-11d1-80b4-00c04fd430c8";
constexpr std::string_view kMeet = "a8098c1a-f86e-11da-bd1a-00112444be1e";
constexpr std::string_view kChat = "b8098c1a-f86e-41da-bd1a-00112444be1e";
constexpr std::string_view kCall = "c8098c1a-f86e-41da-bd1a-00112444be1e";
constexpr std::string_view kDone = "d8098c1a-f86e-41da-bd1a-00112444be1e";
constexpr std::string_view kOther = "e8098c1a-f86e-41da-bd1a-00112444be1e";
constexpr std::string_view kBare = "5a8b7c6d-1e2f-4a3b-8c4d-5e6f7a8b9c0d";

// Numeric ids derived from UUIDs, matching the `id` and `ref_id` values the rows carry.
int64_t number(std::string_view uuid) { return numeric_id(Uuid::parse(uuid).value()); }
std::string s(std::string_view text) { return std::string(text); }
Uuid id(std::string_view uuid) { return Uuid::parse(uuid).value(); }

// A project with members in several shapes, two interactions and three reminders that
// name it (one by another spelling of its id), and records that do not.
class ProjectProfileViewsTest : public ::testing::Test {
 protected:
  // People entries in order are: Ada named in upper case with role, influence 5 and empty notes;
  // Bob with a text influence; a person with no record; Bob again with an empty role; and a bare
  // string. The organizations are Acme with numeric notes and an entry with a numeric id. The tag
  // ids are the tag's number and 99, which names nothing.
  EntityDocument project = stored_record(
      "project", kPlan,
      R"({"name":"融资","status":"active","people":[)"
      R"({"person_id":"0F8FAD5B-D9CB-469F-A165-70867728950E","role":"lead","influence_level":5,"notes":""},)"
      R"({"person_id":")" + s(kBob) + R"(","influence_level":"5"},)"
      R"({"person_id":")" + s(kGone) + R"(","role":"x"},)"
      R"({"person_id":")" + s(kBob) + R"(","role":""},"not an entry"],)"
      R"("organizations":[{"organization_id":")" + s(kAcme) + R"(","notes":3},{"organization_id":7}],)"
      R"("tag_ids":[)" + std::to_string(number(kTag)) + R"(,99]})");
  // `kChat` names its projects as one comma-separated text, and `kOther` uses a number plus a
  // braced upper-case id. The reminders are overdue, completed, and one with no due time that
  // references the project in upper case.
  IndexedSnapshot records = indexed_records({
      stored_record("person", kAda, R"({"name":"Ada","avatar":"a"})"),
      stored_record("person", kBob, R"({"name":"Bob"})"),
      stored_record("organization", kAcme, R"({"name":"Acme","region":"上海"})"),
      stored_record("tag", kTag, R"({"name":"VIP","color":"#fc0"})"),
      project,
      // 02:00 UTC, written in UTC+8: its text sorts after the later 03:00Z.
      stored_record("interaction", kMeet,
                    R"({"title":"m","occurred_at":"2024-04-01T10:00:00+08:00","project_ids":[")" +
                        s(kPlan) + R"("],"people":[{"person_id":")" + s(kAda) + R"("}]})"),
      stored_record("interaction", kChat,
                    R"({"title":"c","occurred_at":"2024-04-01T03:00:00Z","project_ids":")" + s(kPlan) +
                        R"(, )" + s(kOther) + R"("})"),
      stored_record("interaction", kOther,
                    R"({"title":"o","occurred_at":"2024-03-01","project_ids":[5,"{886313E1-3B8A-5372-9B90-0C9AEE199E5D}"]})"),
      stored_record("reminder", kCall,
                    R"({"title":"call","status":"pending","due_at":"2024-05-01T11:00:00Z","project_id":")" +
                        s(kPlan) + R"("})"),
      stored_record("reminder", kDone,
                    R"({"title":"done","status":"completed","due_at":"2024-01-01","project_id":")" +
                        s(kPlan) + R"("})"),
      stored_record("reminder", "f8098c1a-f86e-41da-bd1a-00112444be1e",
                    R"({"title":"upper","status":"pending","project_id":"886313E1-3B8A-5372-9B90-0C9AEE199E5D"})"),
  });
  // Now is 12:00Z with a UTC+8 zone, one hour after the `call` reminder is due.
  const LocalTime now{Timestamp::parse_rfc3339("2024-05-01T12:00:00Z").value(), LocalZone::fixed(8 * 3600)};
};

TEST_F(ProjectProfileViewsTest, ProfileResolvesMembersAndCollectsWhatNamesTheProject) {
  const ProjectProfile profile = build_project_profile(project, records, now);
  EXPECT_EQ(profile.project, build_project_view(project, records));
  // The view counts every stored entry, while the profile's people list drops unresolvable ones.
  EXPECT_EQ(profile.project.people_count, 5);  // raw entries, the deleted person included
  EXPECT_EQ(profile.tags, (std::vector<TagRef>{{number(kTag), "VIP", "#fc0"}}));
  // Expected rows are Ada with her own values and empty notes kept, Bob with default role and
  // influence, and Bob with the empty role kept. The deleted person and the string entry are gone.
  EXPECT_EQ(profile.people,
            (std::vector<ProjectMemberPerson>{
                {{number(kAda), "Ada", s("a")}, "lead", 5, s("")},
                {{number(kBob), "Bob", std::nullopt}, "member", 3, std::nullopt},
                {{number(kBob), "Bob", std::nullopt}, "", 3, std::nullopt}}));
  EXPECT_EQ(profile.organizations,
            (std::vector<ProjectMemberOrganization>{
                {{number(kAcme), "Acme", std::nullopt, std::nullopt, s("上海")}, "partner", std::nullopt}}));
  // Found by UUID in whatever form the interaction names it, as the interaction views read
  // it; newest first by the instant named, not by the text.
  ASSERT_EQ(profile.recent_interactions.size(), 3u);
  // Chat at 03:00Z is newer than Meet at 02:00Z. Meet's text would sort later, so this checks
  // ordering by instant.
  EXPECT_EQ(profile.recent_interactions[0].id, number(kChat));
  EXPECT_EQ(profile.recent_interactions[1].id, number(kMeet));
  EXPECT_EQ(profile.recent_interactions[1].persons,
            (std::vector<PersonBrief>{{number(kAda), "Ada", s("a")}}));
  EXPECT_EQ(profile.recent_interactions[2].id, number(kOther));
  // Only the open reminders, the one naming the project in upper case included.
  ASSERT_EQ(profile.pending_reminders.size(), 2u);
  // Completed `done` is excluded. `call` is overdue at 12:00Z, and `upper` has no due time, so it
  // stays pending.
  EXPECT_EQ(profile.pending_reminders[0].title, "call");
  EXPECT_EQ(profile.pending_reminders[0].effective_status, "overdue");
  EXPECT_EQ(profile.pending_reminders[1].title, "upper");
  EXPECT_EQ(profile.pending_reminders[1].effective_status, "pending");
  EXPECT_EQ(profile.stats, (ProjectStats{3, 1, 3, 2}));
  // The project's reminder list keeps every status.
  const auto all = project_reminder_items(records, id(kPlan), now);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].status, "completed");
  EXPECT_EQ(all[1].effective_status, "completed");
}

TEST_F(ProjectProfileViewsTest, GraphKeepsStoredReferenceTexts) {
  const ProjectGraph graph = build_project_graph(project, records);
  const std::string p = s(kPlan);
  const std::string ada_text = "0F8FAD5B-D9CB-469F-A165-70867728950E";
  // The duplicate Bob entry gives two identical nodes. Ada's node uses the stored upper-case text,
  // while the project node uses its record id.
  EXPECT_EQ(graph.nodes,
            (std::vector<ProjectGraphNode>{
                {"project-" + p, "project", "融资", number(kPlan)},
                {"person-" + ada_text, "person", "Ada", number(kAda)},
                {"person-" + s(kBob), "person", "Bob", number(kBob)},
                {"person-" + s(kBob), "person", "Bob", number(kBob)},
                {"organization-" + s(kAcme), "organization", "Acme", number(kAcme)},
                {"tag-" + s(kTag), "tag", "VIP", number(kTag)}}));
  // Edge types are "project_" plus the role. Bob's two entries give "project_member" from the
  // default and "project_" from the empty role.
  EXPECT_EQ(graph.edges,
            (std::vector<ProjectGraphEdge>{
                {p + "-people-" + ada_text, "project-" + p, "person-" + ada_text, "project_lead"},
                {p + "-people-" + s(kBob), "project-" + p, "person-" + s(kBob), "project_member"},
                {p + "-people-" + s(kBob), "project-" + p, "person-" + s(kBob), "project_"},
                {p + "-orgs-" + s(kAcme), "project-" + p, "organization-" + s(kAcme), "project_partner"},
                {p + "-tags-" + s(kTag), "project-" + p, "tag-" + s(kTag), "project_tag"}}));
}

TEST_F(ProjectProfileViewsTest, BareProjectHasEmptyListsAndALoneNode) {
  // The bare project is not in `records`, and its lists have the wrong shapes, so nothing resolves
  // and nothing references it.
  const EntityDocument bare = stored_record("project", kBare, R"({"people":"x","tag_ids":{}})");
  const ProjectProfile profile = build_project_profile(bare, records, now);
  EXPECT_TRUE(profile.people.empty());
  EXPECT_TRUE(profile.organizations.empty());
  EXPECT_TRUE(profile.tags.empty());
  EXPECT_TRUE(profile.recent_interactions.empty());
  EXPECT_TRUE(profile.pending_reminders.empty());
  EXPECT_EQ(profile.stats, (ProjectStats{0, 0, 0, 0}));
  const ProjectGraph graph = build_project_graph(bare, records);
  // With no `name`, the label is empty, but the node keeps the record's numeric id.
  EXPECT_EQ(graph.nodes, (std::vector<ProjectGraphNode>{{"project-" + s(kBare), "project", "", number(kBare)}}));
  EXPECT_TRUE(graph.edges.empty());
  EXPECT_EQ(to_json_text(project_reminder_items(records, id(kBare), now)), "[]");
}

TEST_F(ProjectProfileViewsTest, MalformedRowsTakeTheDefaults) {
  // Fields here have the wrong types, and an empty summary and empty notes are stored.
  const IndexedSnapshot broken = indexed_records({
      stored_record("interaction", kMeet,
                    R"({"title":5,"summary":"","project_ids":[")" + s(kPlan) + R"("],"people":"x"})"),
      stored_record("reminder", kCall, R"({"status":7,"due_at":[],"notes":"","project_id":")" + s(kPlan) + R"("})"),
  });
  const auto interactions = project_interaction_items(broken, id(kPlan));
  ASSERT_EQ(interactions.size(), 1u);
  ProjectInteractionItem expected_interaction;
  expected_interaction.id = number(kMeet);
  // `updated_at` comes from the record envelope, so the expected row copies it from the result.
  expected_interaction.updated_at = interactions[0].updated_at;
  // Every other field, including the empty summary, equals a default row, so `""` reads as absent
  // here.
  EXPECT_EQ(interactions[0], expected_interaction);

  const auto reminders = project_reminder_items(broken, id(kPlan), now);
  ASSERT_EQ(reminders.size(), 1u);
  // A non-text status gives an empty status and an empty effective status, and empty notes read as
  // null.
  EXPECT_EQ(reminders[0], (ProjectReminderItem{number(kCall), "", "", "", "", "", std::nullopt, "",
                                               reminders[0].updated_at}));
}

}  // namespace
}  // namespace quillory
