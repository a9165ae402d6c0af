/*
 * Checks build_project_view and project_summary_of against a snapshot holding two tags. One stored
 * project exercises every field and the tag and count rules. A malformed one shows that bad values
 * fall back to defaults rather than failing.
 */
#include "features/projects/project_views.h"

#include <gtest/gtest.h>

#include "records/numeric_id.h"
#include "records/test_snapshot.h"
#include "shapes/activity_test_support.h"

namespace quillory {
namespace {

using testing::indexed_records;
using testing::stored_record;

constexpr std::string_view kFriend = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr std::string_view kWork = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
constexpr std::string_view kPlan = "886313e1-3b8a-5372-9b90-0c9aee199e5d";

// The record number a UUID text maps to, the same number the snapshot finds records by.
int64_t number(std::string_view uuid) { return numeric_id(Uuid::parse(uuid).value()); }

class ProjectViewsTest : public ::testing::Test {
 protected:
  // The second tag has no color, so its ref carries an empty color.
  IndexedSnapshot records = indexed_records({
      stored_record("tag", kFriend, R"({"name":"朋友","color":"#f00"})"),
      stored_record("tag", kWork, R"({"name":"工作"})"),
  });
  // A number that no stored tag has.
  const int64_t deleted_tag = 12345;
};

TEST_F(ProjectViewsTest, StoredProject) {
  // tag_ids mixes a live number, the missing number, the friend tag's UUID text and its number;
  // only the two numbers of stored tags resolve.
  const std::string fields =
      R"({"name":"融资","category":"c","status":"active","priority":5,"description":"d",)"
      R"("notes":"n","start_at":"s","expected_close_at":"e","closed_at":"x","created_at":"c",)"
      R"("tag_ids":[)" + std::to_string(number(kWork)) + "," + std::to_string(deleted_tag) +
      R"(,")" + std::string(kFriend) + R"(",)" + std::to_string(number(kFriend)) + R"(],)"
      R"("people":[{"person_id":"gone"},5],"organizations":[{}]})";
  const EntityDocument project = stored_record("project", kPlan, fields);
  const ProjectView view = build_project_view(project, records);
  EXPECT_EQ(view.id, number(kPlan));
  EXPECT_EQ(view.name, "融资");
  EXPECT_EQ(view.category, "c");
  EXPECT_EQ(view.priority, 5);
  EXPECT_EQ(view.closed_at, "x");
  EXPECT_EQ(view.created_at, "c");
  // Tags by number only: the deleted tag and the UUID text give nothing.
  EXPECT_EQ(view.tags, (std::vector<TagRef>{{number(kWork), "工作", ""},
                                            {number(kFriend), "朋友", "#f00"}}));
  // Counts take every stored entry, whatever it holds.
  EXPECT_EQ(view.people_count, 2);
  EXPECT_EQ(view.organization_count, 1);

  const ProjectSummary summary = project_summary_of(view);
  EXPECT_EQ(summary.id, view.id);
  EXPECT_EQ(summary.name, "融资");
  EXPECT_EQ(summary.closed_at, "x");
  EXPECT_EQ(summary.updated_at, view.updated_at);
  EXPECT_EQ(summary.people_count, 2);
  EXPECT_EQ(summary.organization_count, 1);
}

// Every wrong-typed value reads as its default, and the empty texts for category and notes read as
// absent.
TEST_F(ProjectViewsTest, MalformedRecordTakesTheDefaults) {
  const EntityDocument project = stored_record(
      "project", kPlan,
      R"({"name":[],"category":"","status":null,"priority":"5","notes":"","created_at":5,)"
      R"("tag_ids":"1,2","people":{"a":1},"organizations":"x"})");
  const ProjectView view = build_project_view(project, records);
  ProjectView expected;
  expected.id = number(kPlan);
  expected.priority = 3;
  expected.updated_at = view.updated_at;
  EXPECT_EQ(view, expected);
  // A float-form 4.0 is not taken as an integer, so priority falls back to 3.
  EXPECT_EQ(build_project_view(stored_record("project", kPlan, R"({"priority":4.0})"), records).priority, 3);
}

}  // namespace
}  // namespace quillory
