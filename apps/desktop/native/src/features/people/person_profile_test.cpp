/*
 * Checks how a relationship or interaction record becomes a row of a person's profile, and how
 * build_person_profile joins those rows into a profile with its counts. Relationship rows are
 * built from kPerson's side against a small indexed snapshot of three persons and one tag. Each
 * case compares the row's JSON text with a golden string, or with "none" when no row is built. The
 * profile golden reuses to_json_text of the view and of the rows, so it pins only the profile's
 * own keys, their order and the stats.
 */
#include "features/people/person_profile.h"

#include <gtest/gtest.h>

#include "records/test_snapshot.h"
#include "shapes/codec.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::indexed_records;
using testing::stored_record;

constexpr std::string_view kPerson = "0f8fad5b-d9cb-469f-a165-70867728950e";  // 4412734658266783
constexpr std::string_view kOther = "7c9e6679-7425-40de-944b-e07fc1f90ae7";   // 8556921126994142
constexpr std::string_view kThird = "3d813cbb-47fb-42ba-91df-831e1593ac29";
// This id is stored only as a tag, so a relationship that names it finds no person. It also serves
// as the interaction record id further down.
constexpr std::string_view kGone = "a8098c1a-f86e-41ed-9d7e-f9c5e3f0a1b2";
constexpr std::string_view kLink = "5f0c3a9e-2b1d-4c8e-9a7f-1e2d3c4b5a69";  // 3442150723112078

// Only called with the valid constants above; the parse result is unwrapped without a check.
Uuid uuid(std::string_view text) { return Uuid::parse(text).value(); }

// Builds a relationship with record id kLink from two id texts. `more` is pasted just before the
// closing brace, so it must begin with a comma, as in R"(,"strength":5)". Every row built this way
// therefore has the same id.
EntityDocument link(std::string_view source, std::string_view target, std::string_view more = "") {
  return stored_record("relationship", kLink,
                       R"({"source_person_id":")" + std::string(source) + R"(","target_person_id":")" +
                           std::string(target) + R"(")" + std::string(more) + "}");
}

class PersonProfileTest : public ::testing::Test {
 protected:
  IndexedSnapshot records = indexed_records({
      stored_record("person", kPerson, R"({"name":"张三"})"),
      stored_record("person", kOther, R"({"name":"李四","title":"CTO"})"),
      stored_record("person", kThird, R"({"name":7,"title":""})"),
      // A tag with the gone person's id is no person.
      stored_record("tag", kGone, R"({"name":"not a person"})"),
  });
  // Renders the row as seen from kPerson, or "none" when build_profile_relationship yields
  // nothing, so both outcomes compare as text.
  std::string row_of(const EntityDocument& relationship) {
    auto row = build_profile_relationship(relationship, uuid(kPerson), records);
    return row ? to_json_text(*row) : "none";
  }
};

TEST_F(PersonProfileTest, RelationshipRowsSeenFromThePerson) {
  // Missing keys give relation_type "", strength 3, direction "undirected" and notes null. The
  // last three cases yield no row because kPerson is at neither end, the target text is no UUID,
  // or the target key is missing.
  const std::pair<EntityDocument, std::string_view> cases[] = {
      {link(kPerson, kOther, R"(,"relation_type":"同事","strength":5,"direction":"forward","notes":"n")"),
       R"({"id":3442150723112078,"relation_type":"同事","strength":5,"direction":"forward",)"
       R"("notes":"n","other_person":{"id":8556921126994142,"name":"李四","title":"CTO",)"
       R"("organization":null}})"},
      // Either end in any UUID form.
      {link("{7C9E6679-7425-40DE-944B-E07FC1F90AE7}", "0F8FAD5BD9CB469FA16570867728950E"),
       R"({"id":3442150723112078,"relation_type":"","strength":3,"direction":"undirected",)"
       R"("notes":null,"other_person":{"id":8556921126994142,"name":"李四","title":"CTO",)"
       R"("organization":null}})"},
      // A broken record: defaults, and a name that is no text shows as unknown.
      {link(kPerson, kThird, R"(,"relation_type":1,"strength":"5","direction":"","notes":"")"),
       R"({"id":3442150723112078,"relation_type":"","strength":3,"direction":"undirected",)"
       R"("notes":null,"other_person":{"id":348250040910522,"name":"未知","title":null,)"
       R"("organization":null}})"},
      // The other person is gone: id 0.
      {link(kGone, kPerson),
       R"({"id":3442150723112078,"relation_type":"","strength":3,"direction":"undirected",)"
       R"("notes":null,"other_person":{"id":0,"name":"未知","title":null,"organization":null}})"},
      {link(kOther, kThird), "none"},
      {link(kPerson, "nobody"), "none"},
      {stored_record("relationship", kLink, R"({"source_person_id":")" + std::string(kPerson) + R"("})"),
       "none"},
  };
  for (const auto& [relationship, row] : cases) EXPECT_EQ(row_of(relationship), row);
}

TEST_F(PersonProfileTest, InteractionRowsAndTheProfileGolden) {
  // An empty summary text comes out as null, while title and interaction_type keep their text.
  const EntityDocument interaction = stored_record(
      "interaction", kGone,
      R"({"title":"午餐","interaction_type":"meal","occurred_at":"2024-05-01","summary":"","mood":5})");
  const ProfileInteraction row = build_profile_interaction(interaction);
  EXPECT_EQ(to_json_text(row),
            R"({"id":2687322255409645,"title":"午餐","interaction_type":"meal",)"
            R"("occurred_at":"2024-05-01","summary":null,"mood":null})");
  // With no fields at all, title and interaction_type fall back to "" but occurred_at falls back
  // to null.
  EXPECT_EQ(to_json_text(build_profile_interaction(stored_record("interaction", kGone, "{}"))),
            R"({"id":2687322255409645,"title":"","interaction_type":"","occurred_at":null,)"
            R"("summary":null,"mood":null})");

  const EntityDocument person = stored_record("person", kPerson, R"({"name":"张三"})");
  auto relationship = build_profile_relationship(link(kPerson, kOther), uuid(kPerson), records);
  ASSERT_TRUE(relationship.has_value());
  // The same interaction is passed twice and counted twice, so interaction_count is 2. The stats
  // count the rows given, with no merging of duplicates, and lists that are not passed stay empty
  // with zero counts.
  const PersonProfile profile = build_person_profile(person, {*relationship}, {row, row});
  EXPECT_EQ(to_json_text(profile),
            R"({"person":)" + to_json_text(build_person_view(person)) +
                R"(,"organization":null,"tags":[],"relationships":[)" + to_json_text(*relationship) +
                R"(],"recent_interactions":[)" + to_json_text(row) + "," + to_json_text(row) +
                R"(],"pending_reminders":[],"related_projects":[],"archives":[],)"
                R"("stats":{"relationship_count":1,"interaction_count":2,"pending_reminder_count":0,)"
                R"("archive_count":0,"project_count":0,"active_project_count":0}})");
  const PersonProfile lonely = build_person_profile(person, {}, {});
  EXPECT_EQ(lonely.stats, PersonStats{});
  EXPECT_TRUE(lonely.relationships.empty() && lonely.recent_interactions.empty());
}

// These rows are not filled by build_person_profile in the tests above, so their key order and
// null rendering are pinned directly.
TEST(PersonProfileRowsTest, UnfilledRowKeyOrders) {
  EXPECT_EQ(to_json_text(ProfileReminder{1, "t", std::nullopt, "pending"}),
            R"({"id":1,"title":"t","due_at":null,"status":"pending"})");
  EXPECT_EQ(to_json_text(ProfileProject{2, "p", std::nullopt, std::nullopt}),
            R"({"id":2,"name":"p","status":null,"role":null})");
  EXPECT_EQ(to_json_text(ProfileArchive{3, "a", "note"}), R"({"id":3,"title":"a","archive_type":"note"})");
}

}  // namespace
}  // namespace quillory
