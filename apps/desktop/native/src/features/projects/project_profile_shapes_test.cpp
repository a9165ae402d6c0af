/*
 * Pins the exact JSON text that `to_json_text` writes for each project profile and graph row type.
 * The JSON keys come out in field declaration order. Absent optionals are written as `null`, while
 * an empty optional text is written as `""`. Fields left at their defaults are written out too.
 */
#include "features/projects/project_profile_shapes.h"

#include <gtest/gtest.h>

#include "shapes/codec.h"

namespace quillory {
namespace {

TEST(ProjectProfileShapesTest, MemberAndRowKeyOrderGoldens) {
  // Aggregate order for the brief is id, name, avatar, so the person's missing avatar shows up as
  // `"avatar":null`; the member's own missing notes does the same.
  EXPECT_EQ(to_json_text(ProjectMemberPerson{{1, "a", std::nullopt}, "member", 3, std::nullopt}),
            R"({"person":{"id":1,"name":"a","avatar":null},"role":"member","influence_level":3,)"
            R"("notes":null})");
  // The organization brief's five slots map to id, name, type, industry and region. Role and notes
  // given as empty texts stay `""` rather than turning into null.
  EXPECT_EQ(to_json_text(ProjectMemberOrganization{
                {2, "o", std::nullopt, std::string("i"), std::nullopt}, "", std::string("")}),
            R"({"organization":{"id":2,"name":"o","type":null,"industry":"i","region":null},)"
            R"("role":"","notes":""})");

  // Only some fields are set here. Unset texts come out as `""`, unset optionals as `null`, and
  // the empty persons list as `[]`.
  ProjectInteractionItem item;
  item.id = 3;
  item.title = "t";
  item.occurred_at = "o";
  item.summary = "s";
  item.updated_at = "u";
  EXPECT_EQ(to_json_text(item),
            R"({"id":3,"title":"t","interaction_type":"","occurred_at":"o","summary":"s",)"
            R"("details":null,"next_action":null,"next_follow_up_at":null,"mood":null,)"
            R"("created_at":"","updated_at":"u","persons":[]})");

  // Status and effective status are separate keys. A pending reminder can be written as overdue
  // without its stored status changing.
  const ProjectReminderItem reminder{4, "t", "r", "d", "pending", "overdue", std::nullopt, "c", "u"};
  EXPECT_EQ(to_json_text(reminder),
            R"({"id":4,"title":"t","reminder_type":"r","due_at":"d","status":"pending",)"
            R"("effective_status":"overdue","notes":null,"created_at":"c","updated_at":"u"})");
  // A vector becomes a JSON array of its elements joined by commas with no spaces, and an empty
  // vector becomes `[]`.
  EXPECT_EQ(to_json_text(std::vector<ProjectReminderItem>{}), "[]");
  EXPECT_EQ(to_json_text(std::vector<ProjectReminderItem>{reminder, reminder}),
            "[" + to_json_text(reminder) + "," + to_json_text(reminder) + "]");
}

// The nested project view is written whole, including its own tags and member counts, and those
// are independent of `stats`. Here the view's counts stay 0 while stats reads 1, 2, 3, 4.
TEST(ProjectProfileShapesTest, ProfileKeyOrderGolden) {
  ProjectProfile profile;
  profile.project.id = 1;
  profile.project.name = "p";
  profile.project.priority = 3;
  profile.stats = {1, 2, 3, 4};
  EXPECT_EQ(to_json_text(profile),
            R"({"project":{"id":1,"name":"p","category":null,"status":"","priority":3,)"
            R"("description":null,"notes":null,"start_at":null,"expected_close_at":null,)"
            R"("closed_at":null,"created_at":"","updated_at":"","tags":[],"people_count":0,)"
            R"("organization_count":0},"tags":[],"people":[],"organizations":[],)"
            R"("recent_interactions":[],"pending_reminders":[],"stats":{"people_count":1,)"
            R"("organization_count":2,"interaction_count":3,"pending_reminder_count":4}})");
}

// An empty graph still writes both keys. Node and edge ids are plain texts, and `ref_id` is the
// only number.
TEST(ProjectProfileShapesTest, GraphKeyOrderGolden) {
  ProjectGraph graph;
  EXPECT_EQ(to_json_text(graph), R"({"nodes":[],"edges":[]})");
  graph.nodes = {{"project-x", "project", "P", 1}, {"tag-y", "tag", "", 2}};
  graph.edges = {{"x-tags-y", "project-x", "tag-y", "project_tag"}};
  EXPECT_EQ(to_json_text(graph),
            R"({"nodes":[{"id":"project-x","type":"project","label":"P","ref_id":1},)"
            R"({"id":"tag-y","type":"tag","label":"","ref_id":2}],)"
            R"("edges":[{"id":"x-tags-y","source":"project-x","target":"tag-y","type":"project_tag"}]})");
}

}  // namespace
}  // namespace quillory
