/*
 * Checks how payloads and queries decode from both the object form and the positional array form,
 * with the exact error text for each rejected input, and the key order the view writes. In each
 * expect_decode_table row the second text is the expected error, and "" means the input decodes.
 */
#include "features/interactions/interaction_shapes.h"

#include <gtest/gtest.h>

#include "shapes/activity_test_support.h"

namespace quillory {
namespace {

using testing::decoded;
using testing::expect_decode_table;

TEST(InteractionShapesTest, PayloadDecodeTable) {
  // The second row shows that null is accepted for optional fields, that empty strings satisfy
  // required fields, and that unknown keys such as "people" or "Title" are ignored, so key
  // matching is case-sensitive.
  expect_decode_table<InteractionPayload>({
      {R"({"title":"t","interaction_type":"电话","occurred_at":"2024-05-01T08:00:00Z"})", ""},
      {R"({"title":"","interaction_type":"","occurred_at":"","summary":null,"mood":null,)"
       R"("person_ids":null,"people":5,"Title":1})",
       ""},
      {R"({"title":"t","interaction_type":"x","occurred_at":"x","person_ids":[]})", ""},
      {R"(["t","x","x",null,null,null,null,null,null,null,null])", ""},
      {"{}", "missing field `title`"},
      {R"({"title":"t","interaction_type":"x"})", "missing field `occurred_at`"},
      // A type fault is found while the keys are read, before the missing fields.
      {R"({"title":5})", "invalid type: number, expected a string"},
      {R"({"title":null,"interaction_type":"x","occurred_at":"x"})",
       "invalid type: null, expected a string"},
      {R"({"title":"t","interaction_type":"x","occurred_at":"x","person_ids":7})",
       "invalid type: number, expected a sequence"},
      {R"({"title":"t","interaction_type":"x","occurred_at":"x","person_ids":[1,"2"]})",
       R"(invalid type: string "2", expected i64)"},
      {R"({"title":"t","interaction_type":"x","occurred_at":"x","project_ids":[1,2.5]})",
       "invalid number"},
      {R"({"title":"t","interaction_type":"x","occurred_at":"x","organization_ids":[1,null]})",
       "invalid type: null, expected i64"},
      {R"(["t","x","x",null,null,null,null,null,null,null])",
       "invalid length 10, expected struct InteractionPayload with 11 elements"},
      {R"(["t","x","x",null,null,null,null,null,null,null,null,null])",
       "invalid length 12, expected fewer elements in array"},
      {"null", "invalid type: null, expected struct InteractionPayload"},
  });
}

// Ids keep their given order ([3,1] stays [3,1]), an empty list stays an empty vector rather than
// nullopt, and negative ids are accepted.
TEST(InteractionShapesTest, PayloadValues) {
  const InteractionPayload object = decoded<InteractionPayload>(
      R"({"title":"t","interaction_type":"见面","occurred_at":"o","summary":"s","details":"d",)"
      R"("next_action":"n","next_follow_up_at":"f","mood":"开心","person_ids":[3,1],)"
      R"("organization_ids":[],"project_ids":[-2]})");
  EXPECT_EQ(object, (InteractionPayload{"t", "见面", "o", std::string("s"), std::string("d"),
                                        std::string("n"), std::string("f"), std::string("开心"),
                                        std::vector<int64_t>{3, 1}, std::vector<int64_t>{},
                                        std::vector<int64_t>{-2}}));
  // The array form fills members by position in kPayload's field order and must equal the object
  // form exactly.
  EXPECT_EQ(decoded<InteractionPayload>(R"(["t","见面","o","s","d","n","f","开心",[3,1],[],[-2]])"),
            object);
  // A null in the array form leaves the optional member as nullopt, the same as an absent key.
  const InteractionPayload bare =
      decoded<InteractionPayload>(R"(["t","x","o",null,null,null,null,null,null,null,null])");
  EXPECT_EQ(bare.summary, std::nullopt);
  EXPECT_EQ(bare.person_ids, std::nullopt);
}

// Integer fields take only integer JSON numbers: the string "10" and the exponent form 1e2 are
// both rejected.
TEST(InteractionShapesTest, QueryDecodeTable) {
  expect_decode_table<InteractionQuery>({
      {"{}", ""},
      {"[null,null,null,null,null,null,null,null]", ""},
      {R"({"q":"a","person_id":1,"project_id":2,"interaction_type":"x","date_from":"a",)"
       R"("date_to":"b","limit":-5,"offset":0})",
       ""},
      {R"({"limit":"10"})", R"(invalid type: string "10", expected i64)"},
      {R"({"limit":1e2})", "invalid number"},
      {R"({"date_from":1})", "invalid type: number, expected a string"},
      {"[null,null,null,null,null,null,null]",
       "invalid length 7, expected struct InteractionQuery with 8 elements"},
      {"[null,null,null,null,null,null,null,null,null]",
       "invalid length 9, expected fewer elements in array"},
      {"true", "invalid type: boolean `true`, expected struct InteractionQuery"},
  });
  // Positional elements fill the query members in declaration order, so 10 and 20 become limit and
  // offset.
  EXPECT_EQ(decoded<InteractionQuery>(R"(["q",1,2,"t","a","b",10,20])"),
            (InteractionQuery{"q", 1, 2, "t", "a", "b", 10, 20}));
}

// Golden text for the key order: unset optionals appear as null, and the three link vectors as []
// when empty.
TEST(InteractionShapesTest, ViewKeyOrderGolden) {
  InteractionView view;
  view.id = 5;
  view.title = "午饭";
  view.interaction_type = "饭局";
  view.occurred_at = "2024-05-01T12:00:00Z";
  view.mood = "开心";
  view.created_at = "c";
  view.updated_at = "u";
  EXPECT_EQ(to_json_text(view),
            R"({"id":5,"title":"午饭","interaction_type":"饭局","occurred_at":"2024-05-01T12:00:00Z",)"
            R"("summary":null,"details":null,"next_action":null,"next_follow_up_at":null,)"
            R"("mood":"开心","created_at":"c","updated_at":"u","persons":[],"organizations":[],)"
            R"("projects":[]})");
  // Nested briefs: a person with no avatar writes "avatar":null, while NamedRef writes only id and
  // name.
  view.persons = {PersonBrief{1, "a", std::nullopt}};
  view.organizations = {NamedRef{2, "o"}};
  view.projects = {NamedRef{3, "p"}};
  // Only the tail from the "persons" key is compared, so this check covers just the nested link
  // output.
  EXPECT_EQ(to_json_text(view).substr(to_json_text(view).find("\"persons\"")),
            R"("persons":[{"id":1,"name":"a","avatar":null}],"organizations":[{"id":2,"name":"o"}],)"
            R"("projects":[{"id":3,"name":"p"}]})");
}

}  // namespace
}  // namespace quillory
