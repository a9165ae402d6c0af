/*
 * Exercises the organization commands through the CommandTest fixture, which stores records with
 * put and reads files back with stored, stored_field and file. It covers list filtering and
 * paging, get and profile lookups with their not-found error, create and update and what they
 * write to disk, delete, writes queued while the workspace refuses them, and the error every
 * command returns when no workspace is connected.
 */
#include "features/organizations/organization_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/command_test_support.h"
#include "shapes/codec.h"
#include "shapes/envelope_writers.h"

namespace quillory {
namespace {

using command_test::failure_of;
using command_test::internal;

// Beta and Gamma start with smaller UUID bytes than Acme, so they come before Acme in snapshot
// order. Persons and projects use their own ids, so no two records share one.
constexpr std::string_view kAcme = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
constexpr std::string_view kBeta = "11021111-2222-4333-8444-000000000002";
constexpr std::string_view kGamma = "11031111-2222-4333-8444-000000000003";
constexpr std::string_view kAda = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr std::string_view kBob = "3d813cbb-47fb-42ba-91df-831e1593ac29";
constexpr std::string_view kCid = "3d033cbb-47fb-42ba-91df-000000000003";
constexpr std::string_view kDan = "3d043cbb-47fb-42ba-91df-000000000004";
constexpr std::string_view kPlan = "aa01aaaa-1111-4111-8111-000000000001";
constexpr std::string_view kBuild = "aa02aaaa-1111-4111-8111-000000000002";
constexpr std::string_view kOther = "aa03aaaa-1111-4111-8111-000000000003";

// Only name is set, and every other field is left unset, which is what the update test relies on
// to check that absent fields are kept.
OrganizationCreate named(std::string name) {
  OrganizationCreate out;
  out.name = std::move(name);
  return out;
}

class OrganizationCommandsTest : public command_test::CommandTest {};

// Collects names in page order, so the expected vectors below also check ordering.
std::vector<std::string> names(const Page<OrganizationBrief>& page) {
  std::vector<std::string> out;
  for (const OrganizationBrief& brief : page.items) out.push_back(brief.name);
  return out;
}

TEST_F(OrganizationCommandsTest, ListFiltersAndPages) {
  // Snapshot order is by UUID bytes: Beta (1111...), Gamma, Acme (7c9e...).
  put(EntityType::Organization, kAcme, R"({"name":"Ärzte Verein","organization_type":"Company"})");
  put(EntityType::Organization, kBeta, R"({"name":"北京大学","organization_type":"school"})");
  put(EntityType::Organization, kGamma, R"({"name":"acme labs","organization_type":""})");

  // total counts the matches before paging, while limit and offset are the values the page reports
  // back.
  struct Case {
    const char* label;
    std::optional<OrganizationQuery> query;
    std::vector<std::string> names;
    int64_t total, limit, offset;
  };
  auto q = [](std::optional<std::string> text, std::optional<std::string> type = std::nullopt,
              std::optional<int64_t> limit = std::nullopt,
              std::optional<int64_t> offset = std::nullopt) {
    OrganizationQuery out;
    out.q = std::move(text);
    out.type = std::move(type);
    out.limit = limit;
    out.offset = offset;
    return out;
  };
  // Without a query, limit is 50 and offset 0. Matching of q ignores case for Latin and for
  // non-Latin letters such as Ä, and a leading space makes " acme" match nothing. type must match
  // exactly, case included. An empty type matches nothing, even though Gamma stores "". A limit of
  // 500 is reported as 200, and a limit of 0 returns no items but still a total of 3. The window
  // limit 1, offset 1 picks the second name in snapshot order.
  const std::vector<Case> cases = {
      {"no query", std::nullopt, {"北京大学", "acme labs", "Ärzte Verein"}, 3, 50, 0},
      {"empty q", q(""), {"北京大学", "acme labs", "Ärzte Verein"}, 3, 50, 0},
      {"capitals find small letters", q("ACME"), {"acme labs"}, 1, 50, 0},
      {"non-Latin capitals", q("ÄRZTE"), {"Ärzte Verein"}, 1, 50, 0},
      {"CJK", q("大学"), {"北京大学"}, 1, 50, 0},
      {"q is not trimmed", q(" acme"), {}, 0, 50, 0},
      {"type exactly", q(std::nullopt, "school"), {"北京大学"}, 1, 50, 0},
      {"type case counts", q(std::nullopt, "company"), {}, 0, 50, 0},
      {"empty type never matches", q(std::nullopt, ""), {}, 0, 50, 0},
      {"limit caps at 200", q(std::nullopt, std::nullopt, 500), {"北京大学", "acme labs", "Ärzte Verein"}, 3, 200, 0},
      {"limit 0", q(std::nullopt, std::nullopt, 0), {}, 3, 0, 0},
      {"window", q(std::nullopt, std::nullopt, 1, 1), {"acme labs"}, 3, 1, 1},
      {"offset past the end", q(std::nullopt, std::nullopt, 10, 3), {}, 3, 10, 3},
  };
  // All cases run against the same stored records; SCOPED_TRACE adds the label to any failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Result<Page<OrganizationBrief>> page = list_organizations(c.query, state);
    ASSERT_TRUE(page.ok()) << page.error().message;
    EXPECT_EQ(names(*page), c.names);
    EXPECT_EQ(page->total, c.total);
    EXPECT_EQ(page->limit, c.limit);
    EXPECT_EQ(page->offset, c.offset);
  }
}

TEST_F(OrganizationCommandsTest, EmptyWorkspaceListsNothing) {
  Result<Page<OrganizationBrief>> page = list_organizations(std::nullopt, state);
  ASSERT_TRUE(page.ok());
  // An empty workspace still answers a full page with the default limit and offset.
  EXPECT_EQ(to_json_text(*page), R"({"items":[],"total":0,"limit":50,"offset":0})");
}

TEST_F(OrganizationCommandsTest, GetAnswersTheViewOrNotFound) {
  put(EntityType::Organization, kAcme,
      R"({"name":"Acme","organization_type":"company","industry":"","created_at":"2024-01-01T00:00:00+00:00"})");
  Result<OrganizationView> view = get_organization(number(kAcme), state);
  ASSERT_TRUE(view.ok()) << view.error().message;
  // The stored organization_type is written under the key "type". The stored industry "" and every
  // absent optional field are written as null.
  EXPECT_EQ(to_json_text(*view),
            R"({"id":)" + std::to_string(number(kAcme)) +
                R"(,"name":"Acme","type":"company","industry":null,"region":null,"address":null,)"
                R"("website":null,"notes":null,"created_at":"2024-01-01T00:00:00+00:00",)"
                R"("updated_at":"2024-05-01T08:30:00+00:00"})");
  // Not found in every command that names one.
  const int64_t missing = number(kBeta);
  EXPECT_EQ(failure_of(get_organization(missing, state).error()), internal("组织不存在。"));
  EXPECT_EQ(failure_of(get_organization_profile(missing, state).error()), internal("组织不存在。"));
  EXPECT_EQ(failure_of(update_organization(missing, named("x"), state).error()),
            internal("组织不存在。"));
  EXPECT_EQ(failure_of(delete_organization(missing, state).error()), internal("组织不存在。"));
}

// Person links match when organization_id holds the canonical text, the number, or the upper-case
// braced form, but not the text "Acme". People follow snapshot order by UUID bytes, so the result
// is Ada, Cid, Bob.
TEST_F(OrganizationCommandsTest, ProfileListsMembersByParsedReference) {
  put(EntityType::Organization, kAcme, R"({"name":"Acme"})");
  put(EntityType::Organization, kBeta, R"({"name":"Beta"})");
  const std::string acme(kAcme);
  std::string upper_braced = "{" + acme + "}";
  // Upper-casing the braces has no effect, so only the hex letters change.
  for (char& c : upper_braced) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // By canonical UUID text, by number, by another form of the UUID; one names another
  // organization, one a text that is no UUID.
  put(EntityType::Person, kAda, R"({"name":"Ada","avatar":"preset:cartoon-3","organization_id":")" + acme + R"("})");
  put(EntityType::Person, kBob, R"({"name":"Bob","organization_id":)" + std::to_string(number(kAcme)) + "}");
  put(EntityType::Person, kCid, R"({"name":"Cid","organization_id":")" + upper_braced + R"("})");
  put(EntityType::Person, kDan, R"({"name":"Dan","organization_id":"Acme"})");
  // Twice in one project: listed once. In another form: still listed. Other shapes: not.
  put(EntityType::Project, kPlan,
      R"({"name":"Plan","status":"active","organizations":[{"organization_id":")" + acme +
          R"(","role":"a"},{"organization_id":")" + acme + R"(","role":"b"}]})");
  // Project links are read from organizations entries with an organization_id. Plan names Acme
  // twice and is listed once, and Build matches through the braced form. Other holds a bare string
  // and a numeric organization_id, and neither matches, unlike the numeric person link.
  put(EntityType::Project, kBuild,
      R"({"name":"Build","organizations":[{"organization_id":")" + upper_braced + R"(","role":"a"}]})");
  put(EntityType::Project, kOther,
      R"({"name":"Other","organizations":[")" + acme + R"(",{"organization_id":)" +
          std::to_string(number(kAcme)) + "}]}");

  Result<OrganizationProfile> profile = get_organization_profile(number(kAcme), state);
  ASSERT_TRUE(profile.ok()) << profile.error().message;
  std::vector<std::string> people;
  for (const PersonBrief& p : profile->people) people.push_back(p.name);
  EXPECT_EQ(people, (std::vector<std::string>{"Ada", "Cid", "Bob"}));
  EXPECT_EQ(profile->people[0].avatar, "preset:cartoon-3");
  std::vector<std::string> projects;
  for (const ProjectBrief& p : profile->projects) projects.push_back(p.name);
  EXPECT_EQ(projects, (std::vector<std::string>{"Plan", "Build"}));
  // Build stores no status, so its brief shows "".
  EXPECT_EQ(profile->projects[1].status, "");
  EXPECT_EQ(profile->stats.people_count, 3);
  // The counts match the listed members after repeats are removed: 3 people and 2 projects.
  EXPECT_EQ(profile->stats.project_count, 2);

  // An organization that nothing links to gets empty lists, not an error.
  Result<OrganizationProfile> beta = get_organization_profile(number(kBeta), state);
  ASSERT_TRUE(beta.ok());
  EXPECT_TRUE(beta->people.empty());
  EXPECT_TRUE(beta->projects.empty());
}

TEST_F(OrganizationCommandsTest, CreateStoresThePayloadAsGiven) {
  // The name is stored untrimmed. An empty industry is stored as "" but shown as null. The unset
  // type is neither stored nor shown.
  OrganizationCreate payload = named(" Acme ");
  payload.industry = "";
  payload.region = "North";
  Result<MutationResult<OrganizationView>> created = create_organization(payload, state);
  ASSERT_TRUE(created.ok()) << created.error().message;
  const OrganizationView& view = *created->data;
  EXPECT_EQ(view.name, " Acme ");
  EXPECT_EQ(view.type, std::nullopt);
  EXPECT_EQ(view.industry, std::nullopt);  // stored "", shown as null
  EXPECT_EQ(view.region, "North");
  EXPECT_EQ(created->persistence, Persistence::Committed);

  Result<OrganizationView> read = get_organization(view.id, state);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, view);
  Result<Page<OrganizationBrief>> listed = list_organizations(std::nullopt, state);
  ASSERT_EQ(listed->items.size(), 1u);
  // With a single organization stored, documents[0] is the new one.
  const std::string id = records().snapshot().documents[0]->envelope.id.to_string();
  const StoredEntity stored_file = stored(EntityType::Organization, id);
  EXPECT_EQ(stored_file.version.revision, 1u);
  // The file holds only the fields the payload gave, and a new record starts at revision 1.
  EXPECT_EQ(stored_file.document.fields,
            (json::Object{{"industry", json::Value("")}, {"name", json::Value(" Acme ")},
                          {"region", json::Value("North")}}));
}

TEST_F(OrganizationCommandsTest, TheTypeSurvivesTheFile) {
  OrganizationCreate payload = named("Acme");
  payload.type = "公司";
  Result<MutationResult<OrganizationView>> created = create_organization(payload, state);
  ASSERT_TRUE(created.ok()) << created.error().message;
  EXPECT_EQ(created->data->type, "公司");
  // Read back from the file, not from the answer: the record's kind keeps the key `type`.
  Result<OrganizationView> read = get_organization(created->data->id, state);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->type, "公司");
  OrganizationQuery companies;
  companies.type = "公司";
  EXPECT_EQ(list_organizations(companies, state)->total, 1);
  const std::string id = records().snapshot().documents.at(0)->envelope.id.to_string();
  EXPECT_EQ(stored_field(EntityType::Organization, id, "organization_type"), json::Value("公司"));
  EXPECT_NE(file(EntityType::Organization, id).find("type: organization\n"), std::string::npos);
}

TEST_F(OrganizationCommandsTest, UpdateKeepsWhatThePayloadLeavesOut) {
  // put stores this record at revision 4 with a body, and the stored fields include tag_ids, which
  // organizations do not show.
  put(EntityType::Organization, kAcme,
      R"({"name":"Acme","organization_type":"company","industry":"tools","notes":"n","tag_ids":[1]})", 4,
      std::string("Body by another tool.\n"));
  OrganizationCreate payload = named("Acme Inc");
  payload.region = "West";
  payload.notes = "";
  Result<MutationResult<OrganizationView>> updated =
      update_organization(number(kAcme), payload, state);
  ASSERT_TRUE(updated.ok()) << updated.error().message;
  EXPECT_EQ(updated->data->name, "Acme Inc");
  // Absent type keeps the stored type, as absent keeps every other field.
  EXPECT_EQ(updated->data->type, "company");
  EXPECT_EQ(updated->data->industry, "tools");
  EXPECT_EQ(updated->data->region, "West");
  // The notes "" from the payload are stored, but shown as null.
  EXPECT_EQ(updated->data->notes, std::nullopt);

  const StoredEntity after = stored(EntityType::Organization, kAcme);
  // Revision goes from 4 to 5. Fields the payload left out, including the unknown tag_ids and the
  // body, stay as they were, and updated_by becomes this device.
  EXPECT_EQ(after.version.revision, 5u);
  EXPECT_EQ(after.document.fields,
            (json::Object{{"industry", json::Value("tools")},
                          {"name", json::Value("Acme Inc")},
                          {"notes", json::Value("")},
                          {"organization_type", json::Value("company")},
                          {"region", json::Value("West")},
                          {"tag_ids", json::Value(json::Array{json::Value::integer(1)})}}));
  EXPECT_EQ(after.document.body, "Body by another tool.\n");
  EXPECT_EQ(after.document.envelope.updated_by.to_string(), records_test::kDevice);

  // A given type replaces it.
  payload.type = "school";
  ASSERT_TRUE(update_organization(number(kAcme), payload, state).ok());
  EXPECT_EQ(stored_field(EntityType::Organization, kAcme, "organization_type"), json::Value("school"));
}

// After the organization is deleted, the person's organization_id keeps its text unchanged, so
// later lookups through it simply find nothing.
TEST_F(OrganizationCommandsTest, DeleteLeavesReferencesInPlace) {
  put(EntityType::Organization, kAcme, R"({"name":"Acme"})");
  put(EntityType::Person, kAda, R"({"name":"Ada","organization_id":")" + std::string(kAcme) + R"("})");
  Result<MutationResult<NoData>> deleted = delete_organization(number(kAcme), state);
  ASSERT_TRUE(deleted.ok()) << deleted.error().message;
  EXPECT_EQ(to_json_text(*deleted), R"({"data":null,"persistence":"committed","warnings":[]})");
  EXPECT_EQ(failure_of(get_organization(number(kAcme), state).error()), internal("组织不存在。"));
  EXPECT_EQ(stored_field(EntityType::Person, kAda, "organization_id"), json::Value(std::string(kAcme)));
}

TEST_F(OrganizationCommandsTest, QueuedWritesArePendingAndVisible) {
  // With writes refused, create still succeeds, but is marked PendingWorkspace with one warning.
  // The get that follows shows that reads already see the queued record.
  refuse_writes();
  Result<MutationResult<OrganizationView>> created = create_organization(named("Acme"), state);
  ASSERT_TRUE(created.ok()) << created.error().message;
  EXPECT_EQ(created->persistence, Persistence::PendingWorkspace);
  ASSERT_EQ(created->warnings.size(), 1u);
  EXPECT_EQ(created->warnings[0].message, "已保存在本机，将在 Workspace 恢复可写后自动重试。");
  Result<OrganizationView> read = get_organization(created->data->id, state);
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read->name, "Acme");
}

TEST(OrganizationCommandsNoWorkspaceTest, SnapshotFailuresPassThrough) {
  RealFileSystem real;
  // WorkspaceServiceOptions{false} leaves the state with no connected workspace, so every command,
  // create included, answers the WorkspaceUnavailable failure from reading its snapshot.
  AppState state(std::string(records_test::kDevice), std::make_shared<FaultFileSystem>(real),
                 WorkspaceServiceOptions{false});
  const command_test::Failure unavailable{ErrorCode::WorkspaceUnavailable, "Workspace 未连接。", true};
  EXPECT_EQ(failure_of(list_organizations(std::nullopt, state).error()), unavailable);
  EXPECT_EQ(failure_of(get_organization(1, state).error()), unavailable);
  EXPECT_EQ(failure_of(get_organization_profile(1, state).error()), unavailable);
  EXPECT_EQ(failure_of(update_organization(1, named("x"), state).error()), unavailable);
  EXPECT_EQ(failure_of(delete_organization(1, state).error()), unavailable);
  EXPECT_EQ(failure_of(create_organization(named("x"), state).error()), unavailable);
}

}  // namespace
}  // namespace quillory
