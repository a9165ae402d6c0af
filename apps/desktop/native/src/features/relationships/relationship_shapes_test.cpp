/*
 * Pins the decoding rules of RelationshipPayload and the key order of both views. A table test
 * feeds raw JSON and compares each decode result with an expected message, where an empty message
 * means success. Another test checks that the object and array forms decode to equal structs. The
 * last test compares serialized views with golden strings.
 */
#include "features/relationships/relationship_shapes.h"

#include <gtest/gtest.h>

#include "shapes/activity_test_support.h"

namespace quillory {
namespace {

using testing::decoded;
using testing::expect_decode_table;

// The second row shows that unknown keys, including a differently cased Strength and
// evidence_interaction_id, are ignored. It also shows that null counts as absent for the optional
// fields. The third row shows a negative strength is accepted.
TEST(RelationshipShapesTest, PayloadDecodeTable) {
  // Each row pairs an input with the expected error text, and an empty text expects success.
  expect_decode_table<RelationshipPayload>({
      {R"({"source_person_id":1,"target_person_id":2,"relation_type":"朋友"})", ""},
      {R"({"source_person_id":1,"target_person_id":2,"relation_type":"x","strength":null,)"
       R"("direction":null,"notes":null,"Strength":"x","evidence_interaction_id":"x"})",
       ""},
      {R"({"source_person_id":1,"target_person_id":2,"relation_type":"x","strength":-4})", ""},
      {R"([1,2,"x",null,null,null])", ""},
      // Required fields: the first missing one in declaration order.
      {R"({"source_person_id":1,"target_person_id":2})", "missing field `relation_type`"},
      {R"({"target_person_id":2})", "missing field `source_person_id`"},
      {"{}", "missing field `source_person_id`"},
      // A value fault wins over a missing field.
      {R"({"direction":5})", "invalid type: number, expected a string"},
      {R"({"source_person_id":1,"target_person_id":2,"relation_type":null})",
       "invalid type: null, expected a string"},
      {R"({"source_person_id":null,"target_person_id":2,"relation_type":"x"})",
       "invalid type: null, expected i64"},
      {R"({"source_person_id":1,"target_person_id":2,"relation_type":"x","strength":2.5})",
       "invalid number"},
      {R"({"source_person_id":1,"target_person_id":2,"relation_type":"x","strength":"3"})",
       R"(invalid type: string "3", expected i64)"},
      // Array form: exactly six elements.
      {R"([1,2,"x",null,null])", "invalid length 5, expected struct RelationshipPayload with 6 elements"},
      {"[]", "invalid length 0, expected struct RelationshipPayload with 6 elements"},
      {R"([1,2,"x",null,null,null,null])", "invalid length 7, expected fewer elements in array"},
      {R"([1,2,null,null,null,null])", "invalid type: null, expected a string"},
      {"null", "invalid type: null, expected struct RelationshipPayload"},
      {R"("x")", R"(invalid type: string "x", expected struct RelationshipPayload)"},
  });
}

// The object here lists its keys in reverse declaration order and still decodes to the same struct
// as the array form, so key order does not matter when reading.
TEST(RelationshipShapesTest, ObjectAndArrayFormsAgree) {
  // The notes are an empty string rather than nullopt, which shows that empty text is kept as a
  // value when decoding.
  const RelationshipPayload expected{1, 2, "同事", 5, std::string("source_to_target"),
                                     std::string("")};
  EXPECT_EQ(decoded<RelationshipPayload>(
                R"({"notes":"","direction":"source_to_target","strength":5,)"
                R"("relation_type":"同事","target_person_id":2,"source_person_id":1})"),
            expected);
  EXPECT_EQ(decoded<RelationshipPayload>(R"([1,2,"同事",5,"source_to_target",""])"), expected);
  // Null elements in the array form decode to nullopt, as absent keys do in the object form.
  EXPECT_EQ(decoded<RelationshipPayload>(R"([1,2,"x",null,null,null])"),
            (RelationshipPayload{1, 2, "x", std::nullopt, std::nullopt, std::nullopt}));
}

// Golden strings fix the exact key order and null handling of both views, so a change to either
// shape shows here.
TEST(RelationshipShapesTest, ViewKeyOrderGoldens) {
  RelationshipView view;
  view.id = 7;
  view.source_person_id = 1;
  // A zero id is written as 0, the same as any other number.
  view.target_person_id = 0;
  view.relation_type = "朋友";
  view.strength = 3;
  view.direction = "undirected";
  view.created_at = "c";
  view.updated_at = "u";
  // Only source_person is set. The golden string expects target_person, notes and
  // evidence_interaction_id each to appear as null.
  view.source_person = PersonTitleBrief{1, "甲", std::nullopt, std::nullopt};
  EXPECT_EQ(to_json_text(view),
            R"({"id":7,"source_person_id":1,"target_person_id":0,"relation_type":"朋友",)"
            R"("strength":3,"direction":"undirected","notes":null,"evidence_interaction_id":null,)"
            R"("created_at":"c","updated_at":"u",)"
            R"("source_person":{"id":1,"name":"甲","title":null,"organization":null},)"
            R"("target_person":null})");

  PersonRelationshipView row;
  row.id = 7;
  row.relation_type = "r";
  row.strength = -1;
  row.direction = "d";
  // Title and organization are nullopt, so the nested brief writes them as null.
  row.other_person = PersonTitleBrief{2, "未知", std::nullopt, std::nullopt};
  row.notes = "n";
  // An empty created_at is written as an empty string, not as null.
  row.created_at = "";
  row.updated_at = "u";
  // Unlike the full view, other_person comes before notes here.
  EXPECT_EQ(to_json_text(row),
            R"({"id":7,"relation_type":"r","strength":-1,"direction":"d",)"
            R"("other_person":{"id":2,"name":"未知","title":null,"organization":null},)"
            R"("notes":"n","created_at":"","updated_at":"u"})");
  // An empty vector of rows writes an empty array.
  EXPECT_EQ(to_json_text(std::vector<PersonRelationshipView>{}), "[]");
}

}  // namespace
}  // namespace quillory
