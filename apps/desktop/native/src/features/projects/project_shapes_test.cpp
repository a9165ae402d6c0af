/*
 * Pins the decoding and encoding of the project shapes. The decode tables pair an input text with
 * the expected error, where an empty text means the input decodes. The value tests check that the
 * object and array forms of one payload decode to equal values. The golden texts fix the written
 * key order and the null output of unset fields.
 */
#include "features/projects/project_shapes.h"

#include <gtest/gtest.h>

#include "shapes/activity_test_support.h"

namespace quillory {
namespace {

using testing::decoded;
using testing::expect_decode_table;

// Covers required keys, null on optional keys, unknown entry keys, wrong element types and both
// wrong array lengths; an empty name and a negative priority both decode.
TEST(ProjectShapesTest, PayloadDecodeTable) {
  expect_decode_table<ProjectPayload>({
      {R"({"name":"","status":"lead","priority":-2})", ""},
      {R"({"name":"n","status":"s","priority":1,"category":null,"notes":null,"tag_ids":null,)"
       R"("people":null,"organizations":null})",
       ""},
      {R"({"name":"n","status":"s","priority":1,"tag_ids":[999],)"
       R"("people":[{"person_id":1,"role":"r","influence_level":5,"avatar":"x"},[2,"r",1,null]],)"
       R"("organizations":[{"organization_id":3,"role":"r","notes":"n"}]})",
       ""},
      {R"(["n",null,"s",1,null,null,null,null,null,null,null,null])", ""},
      {"{}", "missing field `name`"},
      {R"({"name":"n"})", "missing field `status`"},
      {R"({"name":"n","status":"s"})", "missing field `priority`"},
      {R"({"name":"n","status":"s","priority":null})", "invalid type: null, expected i64"},
      {R"({"name":"n","status":"s","priority":2.5})", "invalid number"},
      {R"({"name":"n","status":"s","priority":"3"})", R"(invalid type: string "3", expected i64)"},
      {R"({"name":"n","status":"s","priority":1,"tag_ids":["5"]})",
       R"(invalid type: string "5", expected i64)"},
      {R"({"name":"n","status":"s","priority":1,"people":{}})",
       "invalid type: map, expected a sequence"},
      {R"({"name":"n","status":"s","priority":1,"people":["p"]})",
       R"(invalid type: string "p", expected struct ProjectPersonPayload)"},
      // A fault inside one entry fails the whole payload.
      {R"({"name":"n","status":"s","priority":1,"people":[{"person_id":1,"role":"r"}]})",
       "missing field `influence_level`"},
      {R"({"name":"n","status":"s","priority":1,"organizations":[{"organization_id":1}]})",
       "missing field `role`"},
      {R"({"name":"n","status":"s","priority":1,"organizations":[[1]]})",
       "invalid length 1, expected struct ProjectOrganizationPayload with 3 elements"},
      {R"(["n",null,"s",1,null,null,null,null,null,null,null])",
       "invalid length 11, expected struct ProjectPayload with 12 elements"},
      {R"(["n",null,"s",1,null,null,null,null,null,null,null,null,null])",
       "invalid length 13, expected fewer elements in array"},
      {"null", "invalid type: null, expected struct ProjectPayload"},
  });
}

// One payload written both ways must decode to the same value.
TEST(ProjectShapesTest, PayloadValuesAndEntryForms) {
  // tag_ids {7, 7} checks that repeats survive; the second person has an empty role and a negative
  // influence.
  const ProjectPayload expected{
      "融资", std::string("c"), "active", 5, std::string("d"), std::string("n"), std::string("s"),
      std::string("e"), std::string("x"), std::vector<int64_t>{7, 7},
      std::vector<ProjectPersonPayload>{{1, "lead", 4, std::nullopt}, {2, "", -1, std::string("n")}},
      std::vector<ProjectOrganizationPayload>{{3, "investor", std::nullopt}}};
  // Object form with mixed entries: the first person omits notes, and the second is a four-element
  // array.
  EXPECT_EQ(decoded<ProjectPayload>(
                R"({"name":"融资","category":"c","status":"active","priority":5,"description":"d",)"
                R"("notes":"n","start_at":"s","expected_close_at":"e","closed_at":"x","tag_ids":[7,7],)"
                R"("people":[{"person_id":1,"role":"lead","influence_level":4},[2,"",-1,"n"]],)"
                R"("organizations":[{"organization_id":3,"role":"investor"}]})"),
            expected);
  // Array form in field order, holding an object entry with shuffled keys, so key order inside
  // objects does not matter.
  EXPECT_EQ(decoded<ProjectPayload>(R"(["融资","c","active",5,"d","n","s","e","x",[7,7],)"
                                    R"([[1,"lead",4,null],{"notes":"n","role":"","person_id":2,"influence_level":-1}],)"
                                    R"([[3,"investor",null]]])"),
            expected);
}

// A person array needs all four positions, so three elements fail even though notes is optional,
// and five fail as too many.
TEST(ProjectShapesTest, EntryAndQueryDecodeTables) {
  expect_decode_table<ProjectPersonPayload>({
      {R"({"person_id":1,"role":"r","influence_level":3})", ""},
      {R"({"person_id":1,"role":null,"influence_level":3})", "invalid type: null, expected a string"},
      {R"([1,"r",3])", "invalid length 3, expected struct ProjectPersonPayload with 4 elements"},
      {R"([1,"r",3,null,null])", "invalid length 5, expected fewer elements in array"},
  });
  // Queries accept an empty object or nine nulls; a negative offset and a limit of 500 decode
  // unchanged.
  expect_decode_table<ProjectQuery>({
      {"{}", ""},
      {"[null,null,null,null,null,null,null,null,null]", ""},
      {R"({"q":"abc","category":"c","status":"s","priority":3,"tag_id":1,"person_id":2,)"
       R"("organization_id":3,"limit":500,"offset":-1})",
       ""},
      {R"({"tag_id":"1"})", R"(invalid type: string "1", expected i64)"},
      {R"({"status":1})", "invalid type: number, expected a string"},
      {"[null,null,null,null,null,null,null,null]",
       "invalid length 8, expected struct ProjectQuery with 9 elements"},
      {"[null,null,null,null,null,null,null,null,null,null]",
       "invalid length 10, expected fewer elements in array"},
      {"null", "invalid type: null, expected struct ProjectQuery"},
  });
  // Positions map to q, category, status, priority, tag_id, person_id, organization_id, limit,
  // offset.
  EXPECT_EQ(decoded<ProjectQuery>(R"(["q","c","s",1,2,3,4,5,6])"),
            (ProjectQuery{"q", "c", "s", 1, 2, 3, 4, 5, 6}));
}

// Golden texts fix key order, so any change to a shape's field list shows up here.
TEST(ProjectShapesTest, ViewAndSummaryKeyOrderGoldens) {
  ProjectView view;
  view.id = 9;
  view.name = "n";
  view.status = "lead";
  view.priority = 3;
  view.notes = "x";
  view.created_at = "";
  view.updated_at = "u";
  view.people_count = 2;
  // Unset optionals come out as null and the empty tags list as []. An empty created_at stays an
  // empty string rather than null.
  EXPECT_EQ(to_json_text(view),
            R"({"id":9,"name":"n","category":null,"status":"lead","priority":3,"description":null,)"
            R"("notes":"x","start_at":null,"expected_close_at":null,"closed_at":null,"created_at":"",)"
            R"("updated_at":"u","tags":[],"people_count":2,"organization_count":0})");
  // A tag is written as an object with id, name and color, in that order.
  view.tags = {TagRef{1, "t", ""}};
  const std::string text = to_json_text(view);
  EXPECT_NE(text.find(R"("tags":[{"id":1,"name":"t","color":""}],)"), std::string::npos) << text;

  ProjectSummary summary;
  summary.id = 9;
  summary.name = "n";
  summary.category = "c";
  summary.status = "s";
  summary.priority = -1;
  summary.closed_at = "z";
  summary.created_at = "c";
  summary.updated_at = "u";
  summary.organization_count = 1;
  // The summary text has no tags key at all, and unset counts print as 0.
  EXPECT_EQ(to_json_text(summary),
            R"({"id":9,"name":"n","category":"c","status":"s","priority":-1,"description":null,)"
            R"("notes":null,"start_at":null,"expected_close_at":null,"closed_at":"z","created_at":"c",)"
            R"("updated_at":"u","people_count":0,"organization_count":1})");
}

}  // namespace
}  // namespace quillory
