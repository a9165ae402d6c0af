/*
 * Runs the project commands against the workspace fixture of records_test::WriteTest, seeded in
 * SetUp with two people, one organization and one tag. Each test puts the project records it
 * needs, calls a command through state, and checks both the returned view and the stored record
 * through stored_field. A change in how payloads map to stored keys therefore shows on both sides.
 */
#include "features/projects/project_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "features/projects/project_profile_commands.h"
#include "json/writer.h"
#include "records/numeric_id.h"
#include "records/write_test_support.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using service_test::kAcme;
using service_test::kAda;
using service_test::kBob;
using testing::stored_record;

// Fixed record ids for the projects and the tag; number turns each into the numeric id the
// commands take.
constexpr std::string_view kPlan = "886313e1-3b8a-4372-9b90-0c9aee199e5d";
constexpr std::string_view kDeal = "16fd2706-8baf-433b-82eb-8c7fada847da";
constexpr std::string_view kTagA = "6ba7b810-9dad-41d1-80b4-00c04fd430c8";

// value() assumes the text parses, which holds for every literal UUID used here.
int64_t number(std::string_view uuid) { return numeric_id(Uuid::parse(uuid).value()); }
std::string s(std::string_view text) { return std::string(text); }

class ProjectCommandsTest : public records_test::WriteTest {
 protected:
  // The seed records go in before the base SetUp is called.
  void SetUp() override {
    ws.put(EntityType::Person, kAda, "Ada");
    ws.put(EntityType::Person, kBob, "Bob");
    ws.put(EntityType::Organization, kAcme, "Acme");
    ws.put(stored_record("tag", kTagA, R"({"name":"VIP","color":"#f00"})"));
    WriteTest::SetUp();
  }

  // Looks up a member of the record as stored by its key. It returns the text "<absent>" as a
  // marker when no member has that key, so a missing key can be compared like any value.
  json::Value stored_field(std::string_view id, std::string_view key) {
    const EntityDocument document = stored(EntityType::Project, id).document;
    for (const json::Member& member : document.fields) {
      if (member.key == key) return member.value;
    }
    return json::Value("<absent>");
  }
};

// Every command called on project 7, which is never stored, must fail with an internal,
// non-retryable error and its exact sentence. The reads answer the missing sentence, and update
// and delete answer the gone sentence. The empty pending_rows shows that no failing call left a
// write behind.
TEST_F(ProjectCommandsTest, MissingProjectsAnswerTheirSentences) {
  const std::pair<std::function<std::optional<CommandError>()>, std::string_view> cases[] = {
      {[&] { auto r = get_project(7, state); return r.ok() ? std::nullopt : std::optional(r.error()); },
       "项目不存在。"},
      {[&] { auto r = update_project(7, {}, state); return r.ok() ? std::nullopt : std::optional(r.error()); },
       "项目不存在或已被删除。"},
      {[&] { auto r = delete_project(7, state); return r.ok() ? std::nullopt : std::optional(r.error()); },
       "项目不存在或已被删除。"},
      {[&] { auto r = get_project_profile(7, state); return r.ok() ? std::nullopt : std::optional(r.error()); },
       "项目不存在。"},
      {[&] { auto r = get_project_graph(7, state); return r.ok() ? std::nullopt : std::optional(r.error()); },
       "项目不存在。"},
      {[&] { auto r = list_project_reminders(7, state); return r.ok() ? std::nullopt : std::optional(r.error()); },
       "项目不存在。"},
  };
  for (const auto& [call, message] : cases) {
    const std::optional<CommandError> error = call();
    ASSERT_TRUE(error.has_value()) << message;
    EXPECT_EQ(error->message, message);
    EXPECT_EQ(error->code, ErrorCode::Internal);
    EXPECT_FALSE(error->retryable);
  }
  EXPECT_TRUE(pending_rows().empty());
}

TEST_F(ProjectCommandsTest, CreateStoresThePayloadWithResolvedMembers) {
  ProjectPayload payload;
  payload.name = "融资";
  payload.status = "lead";
  payload.priority = 9;
  payload.category = "";
  // The tag ids hold a duplicate and an unknown 12345. All three are stored as given, while the
  // view shows two tags.
  payload.tag_ids = std::vector<int64_t>{number(kTagA), number(kTagA), 12345};
  // Person 424242 does not exist, so it is dropped from the stored people and from people_count.
  // Bob's empty role is kept as "", and a note that is none leaves out the notes key.
  payload.people = std::vector<ProjectPersonPayload>{{number(kAda), "lead", 5, "决策人"},
                                                     {424242, "ghost", 1, std::nullopt},
                                                     {number(kBob), "", 2, std::nullopt}};
  payload.organizations = std::vector<ProjectOrganizationPayload>{{number(kAcme), "partner", std::nullopt}};
  auto created = create_project(payload, state);
  ASSERT_TRUE(created.ok()) << created.error().message;
  const ProjectView& view = *created->data;
  EXPECT_EQ(view.name, "融资");
  // The stored category is the empty text, as the later check on the stored field shows.
  EXPECT_EQ(view.category, std::nullopt);  // stored as "", shown as null
  EXPECT_EQ(view.priority, 9);
  EXPECT_EQ(view.people_count, 2);
  EXPECT_EQ(view.organization_count, 1);
  EXPECT_EQ(view.tags.size(), 2u);
  EXPECT_EQ(created->persistence, Persistence::Committed);

  // The stored id text is found through the view's numeric id, because stored_field looks records
  // up by that text.
  const std::string id = records().find(EntityType::Project, view.id)->envelope.id.to_string();
  // Stored member objects have sorted keys and hold the people and organizations they refer to as
  // UUID text rather than numbers.
  EXPECT_EQ(json::to_compact(stored_field(id, "people")),
            R"([{"influence_level":5,"notes":"决策人","person_id":")" + s(kAda) +
                R"(","role":"lead"},{"influence_level":2,"person_id":")" + s(kBob) + R"(","role":""}])");
  EXPECT_EQ(json::to_compact(stored_field(id, "organizations")),
            R"([{"organization_id":")" + s(kAcme) + R"(","role":"partner"}])");
  EXPECT_EQ(json::to_compact(stored_field(id, "tag_ids")),
            "[" + std::to_string(number(kTagA)) + "," + std::to_string(number(kTagA)) + ",12345]");
  EXPECT_EQ(stored_field(id, "category"), json::Value(""));
  EXPECT_EQ(stored_field(id, "description"), json::Value("<absent>"));
  // One clock reading: the creation time, the envelope's time and the view's.
  EXPECT_EQ(view.created_at, stored_field(id, "created_at").as_string());
  // The view's two times are the same reading.
  EXPECT_EQ(view.created_at, view.updated_at);
  EXPECT_EQ(stored(EntityType::Project, id).document.envelope.updated_at.to_rfc3339_offset(), view.updated_at);

  // Without the lists, the file has no such keys at all.
  ProjectPayload bare;
  // An empty name and an arbitrary status still create a project.
  bare.name = "";
  bare.status = "x";
  auto plain = create_project(bare, state);
  ASSERT_TRUE(plain.ok());
  const std::string plain_id = records().find(EntityType::Project, plain->data->id)->envelope.id.to_string();
  EXPECT_EQ(stored_field(plain_id, "people"), json::Value("<absent>"));
  EXPECT_EQ(stored_field(plain_id, "tag_ids"), json::Value("<absent>"));
}

// The stored project has a category, closed_at, a custom member and an older people list, and the
// payload has no category. Category and closed_at are removed, while created_at and custom keep
// their stored values. The people list is replaced from the payload. The revision reads 2
// afterwards, and the view's updated_at is the envelope time written with its offset.
TEST_F(ProjectCommandsTest, UpdateRebuildsFromThePayloadAndKeepsWhatItDoesNotKnow) {
  ws.put(stored_record("project", kPlan,
                       R"({"name":"old","status":"active","priority":2,"category":"sale",)"
                       R"("closed_at":"2024-01-01","created_at":"2023-01-01T00:00:00+00:00","custom":{"a":1},)"
                       R"("people":[{"person_id":")" + s(kBob) + R"(","role":"x","influence_level":1,"notes":"n"}]})"));
  ProjectPayload payload;
  payload.name = "new";
  payload.status = "won";
  payload.priority = 5;
  payload.people = std::vector<ProjectPersonPayload>{{number(kBob), "y", 3, std::nullopt}};
  auto updated = update_project(number(kPlan), payload, state);
  ASSERT_TRUE(updated.ok()) << updated.error().message;
  EXPECT_EQ(updated->data->name, "new");
  EXPECT_EQ(updated->data->category, std::nullopt);
  EXPECT_EQ(stored_field(kPlan, "category"), json::Value("<absent>"));
  EXPECT_EQ(stored_field(kPlan, "closed_at"), json::Value("<absent>"));
  EXPECT_EQ(stored_field(kPlan, "created_at"), json::Value("2023-01-01T00:00:00+00:00"));
  EXPECT_EQ(json::to_compact(stored_field(kPlan, "custom")), R"({"a":1})");
  EXPECT_EQ(json::to_compact(stored_field(kPlan, "people")),
            R"([{"influence_level":3,"person_id":")" + s(kBob) + R"(","role":"y"}])");
  EXPECT_EQ(stored(EntityType::Project, kPlan).document.envelope.revision, 2u);
  EXPECT_EQ(updated->data->updated_at,
            stored(EntityType::Project, kPlan).document.envelope.updated_at.to_rfc3339_offset());
}

TEST_F(ProjectCommandsTest, ListFiltersInOrderAndPages) {
  // kPlan holds a fractional priority, a tag, a person id in upper case and an organization id in
  // braces. The person and organization filters below still find those ids.
  ws.put(stored_record("project", kPlan,
                       R"({"name":"alpha ABC","status":"active","category":"sale","priority":2.5,)"
                       R"("tag_ids":[)" + std::to_string(number(kTagA)) + R"(],)"
                       R"("people":[{"person_id":"0F8FAD5B-D9CB-469F-A165-70867728950E"}],)"
                       R"("organizations":[{"organization_id":"{)" + s(kAcme) + R"(}"}]})"));
  // kDeal is stored with an empty category and is the first project in snapshot order.
  ws.put(stored_record("project", kDeal, R"({"name":"beta","status":"lost","category":"","priority":1})"));
  struct Case {
    std::string query;
    std::vector<std::string_view> ids;
  };
  // With no filter the snapshot order is kept, and q matches regardless of case. A single space is
  // not treated as empty: it finds only the name with a space, while an empty q filters nothing.
  // An empty category matches no project, not even kDeal, which stores "". Priority 3 matches the
  // stored 2.5, and person_id 1 matches nothing.
  const Case cases[] = {
      {"{}", {kDeal, kPlan}},  // snapshot order
      {R"({"q":"Ab"})", {kPlan}},
      {R"({"q":" "})", {kPlan}},
      {R"({"q":""})", {kDeal, kPlan}},
      {R"({"category":"sale"})", {kPlan}},
      {R"({"category":""})", {}},
      {R"({"status":"lost"})", {kDeal}},
      {R"({"priority":3})", {kPlan}},
      {R"({"tag_id":)" + std::to_string(number(kTagA)) + "}", {kPlan}},
      {R"({"person_id":)" + std::to_string(number(kAda)) + "}", {kPlan}},
      {R"({"organization_id":)" + std::to_string(number(kAcme)) + "}", {kPlan}},
      {R"({"person_id":1})", {}},
  };
  for (const Case& c : cases) {
    ProjectQuery query;
    // read_json returns an error text when the query does not decode, so no value means it
    // decoded.
    ASSERT_FALSE(read_json(testing::parsed(c.query), query).has_value()) << c.query;
    auto page = list_projects(query, state);
    ASSERT_TRUE(page.ok()) << c.query;
    std::vector<int64_t> got;
    for (const ProjectView& view : page->items) got.push_back(view.id);
    std::vector<int64_t> want;
    for (std::string_view id : c.ids) want.push_back(number(id));
    EXPECT_EQ(got, want) << c.query;
    EXPECT_EQ(page->total, static_cast<int64_t>(want.size())) << c.query;
  }
  // A limit of 500 comes back as 200, and offset 1 skips the first project in snapshot order,
  // leaving kPlan, while total still counts both.
  ProjectQuery window;
  window.limit = 500;
  window.offset = 1;
  auto page = list_projects(window, state);
  ASSERT_TRUE(page.ok());
  EXPECT_EQ(page->limit, 200);
  EXPECT_EQ(page->total, 2);
  ASSERT_EQ(page->items.size(), 1u);
  EXPECT_EQ(page->items[0].id, number(kPlan));
}

// Deleting a project leaves a reminder that refers to it still stored and found, and a second
// delete of the same project answers the gone sentence.
TEST_F(ProjectCommandsTest, DeleteWritesTheTombstoneOnly) {
  ws.put(stored_record("project", kPlan, R"({"name":"p","status":"active"})"));
  ws.put(stored_record("reminder", kDeal, R"({"title":"r","status":"pending","project_id":")" + s(kPlan) + R"("})"));
  auto deleted = delete_project(number(kPlan), state);
  ASSERT_TRUE(deleted.ok()) << deleted.error().message;
  EXPECT_EQ(records().find(EntityType::Project, number(kPlan)), nullptr);
  const EntityDocument* reminder = records().find(EntityType::Reminder, number(kDeal));
  ASSERT_NE(reminder, nullptr);
  auto again = delete_project(number(kPlan), state);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message, "项目不存在或已被删除。");
}

}  // namespace
}  // namespace quillory
