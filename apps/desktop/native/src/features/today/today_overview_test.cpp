/*
 * Pins the JSON text of TodayOverview: key names, key order, and how empty lists, nulls and
 * negative numbers are written. One test covers the value-initialised overview and one fills every
 * field. The filled test builds its expected text from the element writers' own output for
 * interactions, reminders and person summaries, so it checks placement rather than those elements'
 * contents. A last test covers a related person whose optional fields hold values.
 */
#include "features/today/today_overview.h"

#include <gtest/gtest.h>

#include "shapes/codec.h"

namespace quillory {
namespace {

TEST(TodayOverviewTest, EmptyWorkspaceWritesEveryKeyInOrder) {
  // Keys follow the struct's field order with charts nested last. Empty vectors are written as []
  // and no key is omitted.
  EXPECT_EQ(to_json_text(TodayOverview{}),
            R"({"person_count":0,"organization_count":0,"tag_count":0,"relationship_count":0,)"
            R"("interaction_count":0,"pending_reminder_count":0,"today_reminder_count":0,)"
            R"("overdue_reminder_count":0,"recent_interactions":[],"today_reminders":[],)"
            R"("overdue_reminders":[],"stale_persons":[],"important_dates":[],"project_count":0,)"
            R"("active_project_count":0,"paused_project_count":0,"recent_projects":[],)"
            R"("active_projects":[],"project_reminders":[],"project_related_people_to_follow":[],)"
            R"("charts":{"relationship_type_distribution":[],"interaction_trend_30d":[],)"
            R"("reminder_status_distribution":[],"project_status_distribution":[]}})");
}

TEST(TodayOverviewTest, ListsUseTheirElementWriters) {
  TodayOverview overview;
  overview.person_count = 1;
  overview.organization_count = 2;
  overview.tag_count = 3;
  overview.relationship_count = 4;
  overview.interaction_count = 5;
  overview.pending_reminder_count = 6;
  overview.today_reminder_count = 7;
  overview.overdue_reminder_count = 8;
  // Only a few fields of each element are set, because their JSON is taken from to_json_text
  // further down.
  InteractionView interaction;
  interaction.id = 11;
  interaction.title = "午饭";
  ReminderView reminder;
  reminder.id = 12;
  reminder.status = "pending";
  PersonSummary stale;
  stale.id = 13;
  stale.name = "李四";
  overview.recent_interactions = {interaction, interaction};
  overview.today_reminders = {reminder};
  overview.overdue_reminders = {reminder};
  overview.stale_persons = {stale};
  // days_left may be negative and is written unchanged.
  overview.important_dates = {{13, "李四", "birthday", "05-01", -2}};
  overview.project_count = 9;
  overview.active_project_count = 10;
  // A negative count is written as it stands; nothing clamps it.
  overview.paused_project_count = -1;
  // A ProjectBrief without a status writes "status":null.
  overview.recent_projects = {{21, "p", std::nullopt}};
  overview.active_projects = {{22, "q", std::string("active")}};
  overview.project_reminders = {reminder};
  overview.project_related_people_to_follow = {
      {{21, "p", std::nullopt}, {13, "李四", std::nullopt, std::nullopt}, "决策人", 4, std::nullopt}};
  overview.charts.relationship_type_distribution = {{"朋友", 2}};
  overview.charts.interaction_trend_30d = {{"2024-05-01", 0}, {"2024-05-02", 3}};
  overview.charts.reminder_status_distribution = {{"pending", 1}};
  // An empty label with a zero value still produces an entry.
  overview.charts.project_status_distribution = {{"", 0}};

  // The recent list holds the same element twice, and the expected text repeats it twice.
  const std::string i = to_json_text(interaction);
  const std::string r = to_json_text(reminder);
  EXPECT_EQ(to_json_text(overview),
            R"({"person_count":1,"organization_count":2,"tag_count":3,"relationship_count":4,)"
            R"("interaction_count":5,"pending_reminder_count":6,"today_reminder_count":7,)"
            R"("overdue_reminder_count":8,"recent_interactions":[)" + i + "," + i +
                R"(],"today_reminders":[)" + r + R"(],"overdue_reminders":[)" + r +
                R"(],"stale_persons":[)" + to_json_text(stale) +
                R"(],"important_dates":[{"person_id":13,"person_name":"李四","date_type":"birthday",)"
                R"("date":"05-01","days_left":-2}],"project_count":9,"active_project_count":10,)"
                R"("paused_project_count":-1,"recent_projects":[{"id":21,"name":"p","status":null}],)"
                R"("active_projects":[{"id":22,"name":"q","status":"active"}],"project_reminders":[)" +
                r +
                R"(],"project_related_people_to_follow":[{"project":{"id":21,"name":"p","status":null},)"
                R"("person":{"id":13,"name":"李四","title":null,"organization":null},"role":"决策人",)"
                R"("influence_level":4,"last_contact_at":null}],)"
                R"("charts":{"relationship_type_distribution":[{"label":"朋友","value":2}],)"
                R"("interaction_trend_30d":[{"date":"2024-05-01","count":0},{"date":"2024-05-02","count":3}],)"
                R"("reminder_status_distribution":[{"label":"pending","value":1}],)"
                R"("project_status_distribution":[{"label":"","value":0}]}})");
}

TEST(TodayOverviewTest, RelatedPersonWithContact) {
  // Unlike the nulls above, an empty string status or role is written as "", and a set
  // last_contact_at is written verbatim.
  EXPECT_EQ(to_json_text(ProjectRelatedPerson{{1, "p", std::string("")},
                                              {2, "a", std::string("CTO"), std::nullopt},
                                              "",
                                              0,
                                              std::string("2024-05-01T08:30:00+08:00")}),
            R"({"project":{"id":1,"name":"p","status":""},)"
            R"("person":{"id":2,"name":"a","title":"CTO","organization":null},"role":"",)"
            R"("influence_level":0,"last_contact_at":"2024-05-01T08:30:00+08:00"})");
}

}  // namespace
}  // namespace quillory
