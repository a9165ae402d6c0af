/*
 * Tests both relationship views against a snapshot holding two persons. The cases cover several
 * written forms of the end UUIDs, malformed records that must fall back to defaults, and ends
 * whose person no longer exists. The row tests cover seeing a link from either end, from neither
 * end, with a non-UUID end and for a link of a person with itself.
 */
#include "features/relationships/relationship_views.h"

#include <gtest/gtest.h>

#include "records/numeric_id.h"
#include "records/record_readers.h"
#include "records/test_snapshot.h"
#include "shapes/activity_test_support.h"

namespace quillory {
namespace {

using testing::indexed_records;
using testing::stored_record;

constexpr std::string_view kAda = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr std::string_view kBob = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
constexpr std::string_view kGone = "3d813cbb-47fb-42ba-91df-831e1593ac29";
constexpr std::string_view kLink = "16fd2706-8baf-433b-82eb-8c7fada847da";

// Uses .value(), which throws if the text does not parse, so it is only given the valid constants
// above.
int64_t number(std::string_view uuid) { return numeric_id(Uuid::parse(uuid).value()); }

class RelationshipViewsTest : public ::testing::Test {
 protected:
  // kGone and kLink have no person record here, so kGone stands for a deleted person.
  IndexedSnapshot records = indexed_records({
      stored_record("person", kAda, R"({"name":"Ada","title":"CTO","avatar":"a"})"),
      stored_record("person", kBob, R"({"name":"Bob","title":""})"),
  });
  const int64_t ada = number(kAda);
  const int64_t bob = number(kBob);
};

// The source is stored uppercase without hyphens, and the target is stored in braces. Both must
// still resolve to Ada and Bob.
TEST_F(RelationshipViewsTest, StoredRelationshipWithLinksInAnyForm) {
  const EntityDocument link = stored_record(
      "relationship", kLink,
      R"({"source_person_id":"0F8FAD5BD9CB469FA16570867728950E",)"
      R"("target_person_id":"{7c9e6679-7425-40de-944b-e07fc1f90ae7}","relation_type":"同事",)"
      R"("strength":5,"direction":"source_to_target","notes":"n","evidence_interaction_id":12,)"
      R"("created_at":"2024-01-01T00:00:00+00:00"})");
  const RelationshipView view = build_relationship_view(link, records);
  EXPECT_EQ(view.id, number(kLink));
  EXPECT_EQ(view.source_person_id, ada);
  EXPECT_EQ(view.target_person_id, bob);
  EXPECT_EQ(view.relation_type, "同事");
  EXPECT_EQ(view.strength, 5);
  EXPECT_EQ(view.direction, "source_to_target");
  EXPECT_EQ(view.notes, "n");
  EXPECT_EQ(view.evidence_interaction_id, 12);
  EXPECT_EQ(view.created_at, "2024-01-01T00:00:00+00:00");
  // No updated_at is stored, so the expected value comes from record_updated_at on the same
  // record.
  EXPECT_EQ(view.updated_at, record_updated_at(link));
  // Ada has no organization in this snapshot, so organization stays nullopt even after
  // person_organization fills it.
  EXPECT_EQ(view.source_person, (PersonTitleBrief{ada, "Ada", std::string("CTO"), std::nullopt}));
  // Bob's empty title reads as absent.
  EXPECT_EQ(view.target_person, (PersonTitleBrief{bob, "Bob", std::nullopt, std::nullopt}));
}

// Every stored field here is absent, mistyped or empty, so each must take its default.
TEST_F(RelationshipViewsTest, MalformedRecordTakesTheDefaults) {
  const EntityDocument link = stored_record(
      "relationship", kLink,
      R"({"source_person_id":"not a uuid","target_person_id":"3d813cbb-47fb-42ba-91df-831e1593ac29",)"
      R"("relation_type":9,"strength":"5","direction":"","notes":"","evidence_interaction_id":1.0,)"
      R"("created_at":null})");
  const RelationshipView view = build_relationship_view(link, records);
  EXPECT_EQ(view.source_person_id, 0);
  // The target is a valid UUID with no record behind it, so it is numbered while target_person
  // stays null.
  EXPECT_EQ(view.target_person_id, number(kGone));
  EXPECT_EQ(view.relation_type, "");
  EXPECT_EQ(view.strength, 3);
  EXPECT_EQ(view.direction, "undirected");
  EXPECT_EQ(view.notes, std::nullopt);
  EXPECT_EQ(view.evidence_interaction_id, std::nullopt);
  EXPECT_EQ(view.created_at, "");
  EXPECT_EQ(view.source_person, std::nullopt);
  EXPECT_EQ(view.target_person, std::nullopt);

  // The expected updated_at is taken from link, which shares kLink with this empty record.
  const RelationshipView empty =
      build_relationship_view(stored_record("relationship", kLink, "{}"), records);
  EXPECT_EQ(to_json_text(empty),
            R"({"id":)" + std::to_string(number(kLink)) +
                R"(,"source_person_id":0,"target_person_id":0,"relation_type":"","strength":3,)"
                R"("direction":"undirected","notes":null,"evidence_interaction_id":null,)"
                R"("created_at":"","updated_at":")" +
                record_updated_at(link) + R"(","source_person":null,"target_person":null})");
}

TEST_F(RelationshipViewsTest, RowsSeenFromEitherEnd) {
  const EntityDocument link = stored_record(
      "relationship", kLink,
      std::string(R"({"source_person_id":")") + std::string(kAda) + R"(","target_person_id":")" +
          std::string(kGone) + R"(","relation_type":"r"})");
  // From the source: the other end is the deleted target.
  const auto from_ada = build_person_relationship_row(ada, link, records);
  // From the source, the deleted target shows under the unknown name with its number kept.
  ASSERT_TRUE(from_ada.has_value());
  EXPECT_EQ(from_ada->other_person,
            (PersonTitleBrief{number(kGone), "未知", std::nullopt, std::nullopt}));
  // No strength or direction is stored, so the row shows the defaults 3 and undirected.
  EXPECT_EQ(from_ada->strength, 3);
  EXPECT_EQ(from_ada->direction, "undirected");
  // From the target: the other end is the source.
  const auto from_gone = build_person_relationship_row(number(kGone), link, records);
  // The query may name a person who has no record and still get a row, because matching is done on
  // the numbers of the ends.
  ASSERT_TRUE(from_gone.has_value());
  EXPECT_EQ(from_gone->other_person, (PersonTitleBrief{ada, "Ada", std::string("CTO"), std::nullopt}));
  // Neither end.
  EXPECT_EQ(build_person_relationship_row(bob, link, records), std::nullopt);
}

// The target is a number rather than a UUID, so no row is built even though Ada is the source.
TEST_F(RelationshipViewsTest, RowsNeedBothEndsToBeUuids) {
  const EntityDocument half = stored_record(
      "relationship", kLink,
      std::string(R"({"source_person_id":")") + std::string(kAda) + R"(","target_person_id":5})");
  EXPECT_EQ(build_person_relationship_row(ada, half, records), std::nullopt);
}

// The source is matched first, so the other end is the target, which here is Ada again.
TEST_F(RelationshipViewsTest, ALinkOfAPersonWithItselfShowsTheTarget) {
  const EntityDocument self = stored_record(
      "relationship", kLink,
      std::string(R"({"source_person_id":")") + std::string(kAda) + R"(","target_person_id":")" +
          std::string(kAda) + R"("})");
  const auto row = build_person_relationship_row(ada, self, records);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->other_person.id, ada);
  EXPECT_EQ(row->other_person.name, "Ada");
}

}  // namespace
}  // namespace quillory
