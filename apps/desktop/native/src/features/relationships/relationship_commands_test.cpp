/*
 * Tests the relationship commands against a workspace that SetUp seeds with two persons, Ada and
 * Bob. Payloads carry the numeric ids that number produces from the UUIDs. Results are checked
 * both in the view JSON and in the stored file fields. The cases cover the written link, strength
 * clamping on create and update, missing persons and records, notes kept across updates, lenient
 * reading of damaged records by both lists, organization briefs, and deletion.
 */
#include "features/relationships/relationship_commands.h"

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

// kGone is never stored as a person. The kR ids exist only in the tests that put them.
constexpr std::string_view kAda = "0f01ad5b-d9cb-469f-a165-000000000001";
constexpr std::string_view kBob = "0f02ad5b-d9cb-469f-a165-000000000002";
constexpr std::string_view kGone = "0f09ad5b-d9cb-469f-a165-000000000009";
constexpr std::string_view kR1 = "bb01bbbb-1111-4111-8111-000000000001";
constexpr std::string_view kR2 = "bb02bbbb-1111-4111-8111-000000000002";
constexpr std::string_view kR3 = "bb03bbbb-1111-4111-8111-000000000003";
constexpr std::string_view kR4 = "bb04bbbb-1111-4111-8111-000000000004";

// The smallest accepted payload: both ends and a relation_type, with strength, direction and notes
// left unset.
RelationshipPayload ends_only(int64_t source, int64_t target) {
  RelationshipPayload out;
  out.source_person_id = source;
  out.target_person_id = target;
  out.relation_type = "x";
  return out;
}

class RelationshipCommandsTest : public command_test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    put(EntityType::Person, kAda, R"({"name":"Ada","title":"CEO"})");
    put(EntityType::Person, kBob, R"({"name":"Bob"})");
  }
  // The usual Ada-to-Bob payload. Strength and notes are optional so that each test sets only what
  // it checks.
  RelationshipPayload link(std::optional<int64_t> strength = std::nullopt,
                           std::optional<std::string> notes = std::nullopt) {
    RelationshipPayload out = ends_only(number(kAda), number(kBob));
    out.relation_type = "同事";
    out.strength = strength;
    out.notes = std::move(notes);
    return out;
  }
  // Maps a view's numeric id back to the stored record's UUID text so its file can be read.
  std::string link_file(int64_t id) {
    return records().find(EntityType::Relationship, id)->envelope.id.to_string();
  }
  // Returns the JSON member text for both ends, which the tests splice into record bodies.
  std::string ends(std::string_view source, std::string_view target) {
    return R"("source_person_id":")" + std::string(source) + R"(","target_person_id":")" +
           std::string(target) + R"(")";
  }
};

// The view nests a brief of each person, with notes and evidence left null. The stored fields have
// no notes key because none was given.
TEST_F(RelationshipCommandsTest, CreateWritesTheLink) {
  Result<MutationResult<RelationshipView>> created = create_relationship(link(), state);
  ASSERT_TRUE(created.ok()) << created.error().message;
  const RelationshipView& view = *created->data;
  const std::string id = link_file(view.id);
  EXPECT_EQ(to_json_text(view),
            R"({"id":)" + std::to_string(view.id) + R"(,"source_person_id":)" +
                std::to_string(number(kAda)) + R"(,"target_person_id":)" + std::to_string(number(kBob)) +
                R"(,"relation_type":"同事","strength":3,"direction":"undirected","notes":null,)"
                R"("evidence_interaction_id":null,"created_at":")" + view.created_at +
                R"(","updated_at":")" + view.updated_at + R"(","source_person":{"id":)" +
                std::to_string(number(kAda)) + R"(,"name":"Ada","title":"CEO","organization":null},)"
                R"("target_person":{"id":)" + std::to_string(number(kBob)) +
                R"(,"name":"Bob","title":null,"organization":null}})");
  const StoredEntity file = stored(EntityType::Relationship, id);
  EXPECT_EQ(file.document.fields,
            (json::Object{{"created_at", json::Value(view.created_at)},
                          {"direction", json::Value("undirected")},
                          {"relation_type", json::Value("同事")},
                          {"source_person_id", json::Value(std::string(kAda))},
                          {"strength", json::Value::integer(3)},
                          {"target_person_id", json::Value(std::string(kBob))}}));
}

// Each value goes through both create and update on kR1, so the clamp is covered on both paths.
TEST_F(RelationshipCommandsTest, StrengthIsWrittenWithinOneToFive) {
  struct Case {
    std::optional<int64_t> given;
    int64_t written;
  };
  const std::vector<Case> cases = {{std::nullopt, 3}, {0, 1}, {-1, 1}, {1, 1}, {4, 4}, {5, 5}, {9, 5},
                                   {INT64_MIN, 1}, {INT64_MAX, 5}};
  // kR1 is stored with only its ends so that update has a record to rewrite.
  put(EntityType::Relationship, kR1, "{" + ends(kAda, kBob) + "}");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given ? std::to_string(*c.given) : "none");
    Result<MutationResult<RelationshipView>> created = create_relationship(link(c.given), state);
    ASSERT_TRUE(created.ok());
    EXPECT_EQ(created->data->strength, c.written);
    EXPECT_EQ(stored_field(EntityType::Relationship, link_file(created->data->id), "strength"),
              json::Value::integer(c.written));
    Result<MutationResult<RelationshipView>> updated = update_relationship(number(kR1), link(c.given), state);
    ASSERT_TRUE(updated.ok());
    EXPECT_EQ(stored_field(EntityType::Relationship, kR1, "strength"), json::Value::integer(c.written));
  }
}

TEST_F(RelationshipCommandsTest, MissingPersonsAndRecords) {
  put(EntityType::Relationship, kR1, "{" + ends(kAda, kBob) + "}");
  const int64_t gone = number(kGone);
  struct Case {
    const char* label;
    RelationshipPayload payload;
    command_test::Failure failure;
  };
  // With both persons gone, the source error is reported because find_ends looks up the source
  // first.
  const std::vector<Case> cases = {
      {"source", ends_only(gone, number(kBob)), internal("源人物不存在。")},
      {"target", ends_only(number(kAda), gone), internal("目标人物不存在。")},
      {"both: the source first", ends_only(gone, gone), internal("源人物不存在。")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(failure_of(create_relationship(c.payload, state).error()), c.failure);
    EXPECT_EQ(failure_of(update_relationship(number(kR1), c.payload, state).error()), c.failure);
  }
  const auto not_found = internal("关系不存在或已被删除。");
  EXPECT_EQ(failure_of(update_relationship(number(kR2), link(), state).error()), not_found);
  EXPECT_EQ(failure_of(delete_relationship(number(kR2), state).error()), not_found);
  // The store holds the two persons plus kR1, so every failure returned before writing anything.
  EXPECT_EQ(records().snapshot().documents.size(), 3u);  // nothing was written
}

TEST_F(RelationshipCommandsTest, UpdateKeepsNotesUnlessGiven) {
  // kR1 is stored with reversed ends, another type, notes, an unknown tag_ids key and revision 5.
  put(EntityType::Relationship, kR1,
      "{" + ends(kBob, kAda) +
          R"(,"relation_type":"朋友","notes":"met in 2019","created_at":"2024-01-01T00:00:00+00:00","tag_ids":[7],"strength":2})",
      5);
  // link(4) carries no notes, so the stored notes survive, while the ends, type and strength are
  // rewritten.
  Result<MutationResult<RelationshipView>> updated = update_relationship(number(kR1), link(4), state);
  ASSERT_TRUE(updated.ok()) << updated.error().message;
  EXPECT_EQ(updated->data->notes, "met in 2019");
  EXPECT_EQ(updated->data->source_person_id, number(kAda));
  EXPECT_EQ(updated->data->created_at, "2024-01-01T00:00:00+00:00");
  const StoredEntity file = stored(EntityType::Relationship, kR1);
  // One update takes the revision from 5 to 6.
  EXPECT_EQ(file.version.revision, 6u);
  EXPECT_EQ(file.document.fields,
            (json::Object{{"created_at", json::Value("2024-01-01T00:00:00+00:00")},
                          {"direction", json::Value("undirected")},
                          {"notes", json::Value("met in 2019")},
                          {"relation_type", json::Value("同事")},
                          {"source_person_id", json::Value(std::string(kAda))},
                          {"strength", json::Value::integer(4)},
                          {"tag_ids", json::Value(json::Array{json::Value::integer(7)})},
                          {"target_person_id", json::Value(std::string(kBob))}}));
  EXPECT_EQ(list_relationships(std::nullopt, state)->items.at(0).updated_at,
            file.document.envelope.updated_at.to_rfc3339_offset());

  // Given notes replace them; the empty text shows as null.
  ASSERT_TRUE(update_relationship(number(kR1), link(4, std::string("")), state).ok());
  EXPECT_EQ(stored_field(EntityType::Relationship, kR1, "notes"), json::Value(""));
  EXPECT_EQ(list_relationships(std::nullopt, state)->items.at(0).notes, std::nullopt);
}

TEST_F(RelationshipCommandsTest, ListsAreUnpagedAndReadLeniently) {
  // Damaged or unusual records: a fractional strength, an empty direction, a text strength, an end
  // person that does not exist, an end that is not a UUID, and a self link.
  put(EntityType::Relationship, kR1, "{" + ends(kAda, kBob) + R"(,"strength":2.5,"direction":""})");
  put(EntityType::Relationship, kR2, "{" + ends(kBob, kGone) + R"(,"strength":"4","evidence_interaction_id":12})");
  put(EntityType::Relationship, kR3, R"({"source_person_id":"not a uuid","target_person_id":")" + std::string(kAda) + R"("})");
  put(EntityType::Relationship, kR4, "{" + ends(kAda, kAda) + R"(,"relation_type":"self"})");

  Result<Page<RelationshipView>> all = list_relationships(std::nullopt, state);
  ASSERT_TRUE(all.ok());
  ASSERT_EQ(all->items.size(), 4u);
  EXPECT_EQ(all->total, 4);
  EXPECT_EQ(all->limit, 4);
  EXPECT_EQ(all->offset, 0);
  // A strength of 2.5 or "4" reads as the default 3, and an empty direction reads as undirected.
  EXPECT_EQ(all->items[0].strength, 3);
  EXPECT_EQ(all->items[0].direction, "undirected");
  EXPECT_EQ(all->items[1].strength, 3);
  EXPECT_EQ(all->items[1].evidence_interaction_id, 12);
  // An end pointing to a missing person keeps its numeric id but has no brief.
  EXPECT_EQ(all->items[1].target_person, std::nullopt);
  EXPECT_EQ(all->items[1].target_person_id, number(kGone));
  // An end that is not a UUID reads as id 0 with no brief.
  EXPECT_EQ(all->items[2].source_person_id, 0);
  EXPECT_EQ(all->items[2].source_person, std::nullopt);

  // Bob is an end of kR1 and kR2 only, and limit again equals the count.
  Result<Page<RelationshipView>> bobs = list_relationships(number(kBob), state);
  ASSERT_EQ(bobs->items.size(), 2u);
  EXPECT_EQ(bobs->limit, 2);

  // Seen from Bob: Ada, then the person that is gone.
  Result<std::vector<PersonRelationshipView>> rows = list_person_relationships(number(kBob), state);
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].other_person, (PersonTitleBrief{number(kAda), "Ada", "CEO", std::nullopt}));
  // A missing other person appears with a placeholder name and no title or organization.
  EXPECT_EQ((*rows)[1].other_person, (PersonTitleBrief{number(kGone), "未知", std::nullopt, std::nullopt}));
  // Seen from Ada: Bob, the self link once (Ada herself); the broken end gives no row.
  Result<std::vector<PersonRelationshipView>> adas = list_person_relationships(number(kAda), state);
  // Ada's rows follow snapshot order, kR1 then kR4, even though kR3's valid end is Ada.
  ASSERT_EQ(adas->size(), 2u);
  EXPECT_EQ((*adas)[1].relation_type, "self");
  EXPECT_EQ((*adas)[1].other_person.name, "Ada");
  // An id that matches no person gives an empty list, not an error.
  EXPECT_EQ(to_json_text(list_person_relationships(number(kGone) + 1, state).value()), "[]");
}

// Ada is stored again with an organization. The briefs from both lists and from create resolve it,
// while Bob, who has none, shows null.
TEST_F(RelationshipCommandsTest, PersonsShowTheirOrganization) {
  constexpr std::string_view kAcme = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
  put(EntityType::Organization, kAcme, R"({"name":"Acme","organization_type":"company"})");
  put(EntityType::Person, kAda, R"({"name":"Ada","title":"CEO","organization_id":")" + std::string(kAcme) + R"("})");
  put(EntityType::Relationship, kR1, "{" + ends(kAda, kBob) + "}");
  const OrganizationBrief acme{number(kAcme), "Acme", "company", std::nullopt, std::nullopt};

  Result<Page<RelationshipView>> all = list_relationships(std::nullopt, state);
  ASSERT_TRUE(all.ok());
  ASSERT_TRUE(all->items.at(0).source_person.has_value());
  EXPECT_EQ(all->items[0].source_person->organization, acme);
  EXPECT_EQ(all->items[0].target_person->organization, std::nullopt);
  Result<std::vector<PersonRelationshipView>> rows = list_person_relationships(number(kBob), state);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0].other_person.organization, acme);
  Result<MutationResult<RelationshipView>> created = create_relationship(link(), state);
  ASSERT_TRUE(created.ok());
  EXPECT_EQ(created->data->source_person->organization, acme);
}

// Delete answers with null data, the list no longer counts the record, and a second delete reports
// the not-found text.
TEST_F(RelationshipCommandsTest, DeleteWritesATombstone) {
  put(EntityType::Relationship, kR1, "{" + ends(kAda, kBob) + "}");
  Result<MutationResult<NoData>> deleted = delete_relationship(number(kR1), state);
  ASSERT_TRUE(deleted.ok()) << deleted.error().message;
  EXPECT_EQ(to_json_text(*deleted), R"({"data":null,"persistence":"committed","warnings":[]})");
  EXPECT_EQ(list_relationships(std::nullopt, state)->total, 0);
  EXPECT_EQ(failure_of(delete_relationship(number(kR1), state).error()),
            internal("关系不存在或已被删除。"));
}

}  // namespace
}  // namespace quillory
