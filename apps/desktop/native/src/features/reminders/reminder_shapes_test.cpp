/*
 * Pins the decode rules and messages of the reminder shapes with table tests. Each row is a JSON
 * input and the expected error text, with empty text meaning success. It also pins the key order
 * of the written view with golden strings. Objects pass over unknown keys, while the array form
 * must list every field in declaration order, nulls included.
 */
#include "features/reminders/reminder_shapes.h"

#include <gtest/gtest.h>

#include "shapes/activity_test_support.h"

namespace quillory {
namespace {

using testing::decoded;
using testing::expect_decode_table;

TEST(ReminderShapesTest, PayloadDecodeTable) {
  // The rows cover unknown and differently cased keys being ignored, the nine-element array,
  // missing required fields, null where a string is needed, numbers of the wrong kind, arrays one
  // short or one long, and a non-object.
  expect_decode_table<ReminderPayload>({
      {R"({"title":"t","reminder_type":"生日","due_at":"2024-05-01"})", ""},
      {R"({"title":"t","reminder_type":"x","due_at":"x","person_id":null,"organization_id":null,)"
       R"("interaction_id":null,"project_id":null,"status":null,"notes":null,"Status":5})",
       ""},
      {R"(["t","x","x",null,null,null,null,null,null])", ""},
      {"{}", "missing field `title`"},
      {R"({"title":"t","reminder_type":"x"})", "missing field `due_at`"},
      {R"({"title":"t","reminder_type":"x","due_at":null})", "invalid type: null, expected a string"},
      {R"({"title":"t","reminder_type":"x","due_at":"x","person_id":"12"})",
       R"(invalid type: string "12", expected i64)"},
      {R"({"title":"t","reminder_type":"x","due_at":"x","person_id":12.5})", "invalid number"},
      {R"({"title":"t","reminder_type":"x","due_at":"x","status":true})",
       "invalid type: boolean `true`, expected a string"},
      {R"(["t","x","x",null,null,null,null,null])",
       "invalid length 8, expected struct ReminderPayload with 9 elements"},
      {R"(["t","x","x",null,null,null,null,null,null,null])",
       "invalid length 10, expected fewer elements in array"},
      {R"("x")", R"(invalid type: string "x", expected struct ReminderPayload)"},
  });
  // Array elements map by position, so 1, 2, 3 and 4 land in the person, organization, interaction
  // and project ids in that order.
  EXPECT_EQ(decoded<ReminderPayload>(R"(["t","r","d",1,2,3,4,"completed","n"])"),
            (ReminderPayload{"t", "r", "d", 1, 2, 3, 4, std::string("completed"), std::string("n")}));
}

TEST(ReminderShapesTest, QueryAndSnoozeDecodeTables) {
  // An empty query decodes from {} and from three nulls alike. A two-element array is rejected, so
  // the positional form needs every element even when all are optional.
  expect_decode_table<ReminderQuery>({
      {"{}", ""},
      {"[null,null,null]", ""},
      {R"({"status":"overdue","person_id":1,"project_id":-1})", ""},
      {R"({"project_id":"1"})", R"(invalid type: string "1", expected i64)"},
      {"[null,null]", "invalid length 2, expected struct ReminderQuery with 3 elements"},
      {"[null,null,null,null]", "invalid length 4, expected fewer elements in array"},
      {"null", "invalid type: null, expected struct ReminderQuery"},
  });
  EXPECT_EQ(decoded<ReminderQuery>(R"(["pending",null,9])"),
            (ReminderQuery{std::string("pending"), std::nullopt, 9}));

  // The stray title with a numeric value still decodes because SnoozePayload has no such field.
  // The length message says "element" because the expected count is one.
  expect_decode_table<SnoozePayload>({
      {R"({"due_at":"2024-06-01T00:00:00Z","title":5})", ""},
      {R"(["2024-06-01"])", ""},
      {"{}", "missing field `due_at`"},
      {R"({"due_at":null})", "invalid type: null, expected a string"},
      {"[]", "invalid length 0, expected struct SnoozePayload with 1 element"},
      {R"(["a","b"])", "invalid length 2, expected fewer elements in array"},
      {"7", "invalid type: number, expected struct SnoozePayload"},
  });
  EXPECT_EQ(decoded<SnoozePayload>(R"(["2024-06-01"])").due_at, "2024-06-01");
}

// With only the required fields set, every optional key is still written as null, in member order.
// The empty due_at stays an empty string rather than null.
TEST(ReminderShapesTest, ViewKeyOrderGolden) {
  ReminderView view;
  view.id = 4;
  view.title = "打电话";
  view.reminder_type = "跟进";
  view.due_at = "";
  view.person_id = 1;
  view.status = "pending";
  view.effective_status = "pending";
  view.created_at = "c";
  view.updated_at = "u";
  EXPECT_EQ(to_json_text(view),
            R"({"id":4,"title":"打电话","reminder_type":"跟进","due_at":"","person_id":1,)"
            R"("organization_id":null,"interaction_id":null,"project_id":null,"status":"pending",)"
            R"("effective_status":"pending","notes":null,"created_at":"c","updated_at":"u",)"
            R"("person":null,"organization":null,"project":null})");
  // The three linked objects are written nested at the end of the view. The person brief adds
  // avatar, which the named refs lack.
  view.person = PersonBrief{1, "a", std::string("x")};
  view.organization = NamedRef{2, "o"};
  view.project = NamedRef{3, "p"};
  const std::string text = to_json_text(view);
  EXPECT_EQ(text.substr(text.find("\"person\"")),
            R"("person":{"id":1,"name":"a","avatar":"x"},"organization":{"id":2,"name":"o"},)"
            R"("project":{"id":3,"name":"p"}})");
}

}  // namespace
}  // namespace quillory
