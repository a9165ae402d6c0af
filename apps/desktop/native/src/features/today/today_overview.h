#pragma once

// The dashboard of the Today screen: record counts, the reminders due today and overdue,
// recent interactions, people not contacted for a while, and the project lists and chart
// series that the screen lays out beside them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/interactions/interaction_shapes.h"
#include "features/people/person_summary.h"
#include "features/reminders/reminder_shapes.h"
#include "shapes/briefs.h"

namespace quillory {

struct ChartPoint {
  std::string label;
  int64_t value = 0;
  bool operator==(const ChartPoint&) const = default;
};

struct TrendPoint {
  std::string date;  // "%Y-%m-%d"
  int64_t count = 0;
  bool operator==(const TrendPoint&) const = default;
};

struct TodayCharts {
  std::vector<ChartPoint> relationship_type_distribution;
  std::vector<TrendPoint> interaction_trend_30d;
  std::vector<ChartPoint> reminder_status_distribution;
  std::vector<ChartPoint> project_status_distribution;
  bool operator==(const TodayCharts&) const = default;
};

struct ImportantDate {
  int64_t person_id = 0;
  std::string person_name;
  std::string date_type;
  std::string date;
  int64_t days_left = 0;
  bool operator==(const ImportantDate&) const = default;
};

struct ProjectRelatedPerson {
  ProjectBrief project;
  PersonTitleBrief person;
  std::string role;
  int64_t influence_level = 0;
  std::optional<std::string> last_contact_at;
  bool operator==(const ProjectRelatedPerson&) const = default;
};

// No key is ever null: a value-initialised overview is the answer of an empty workspace.
struct TodayOverview {
  int64_t person_count = 0;
  int64_t organization_count = 0;
  int64_t tag_count = 0;
  int64_t relationship_count = 0;
  int64_t interaction_count = 0;
  int64_t pending_reminder_count = 0;
  int64_t today_reminder_count = 0;
  int64_t overdue_reminder_count = 0;
  std::vector<InteractionView> recent_interactions;
  std::vector<ReminderView> today_reminders;
  std::vector<ReminderView> overdue_reminders;
  std::vector<PersonSummary> stale_persons;
  std::vector<ImportantDate> important_dates;
  int64_t project_count = 0;
  int64_t active_project_count = 0;
  int64_t paused_project_count = 0;
  std::vector<ProjectBrief> recent_projects;
  std::vector<ProjectBrief> active_projects;
  std::vector<ReminderView> project_reminders;
  std::vector<ProjectRelatedPerson> project_related_people_to_follow;
  TodayCharts charts;
  bool operator==(const TodayOverview&) const = default;
};

void write_json(const ChartPoint& point, std::string& out);
void write_json(const TrendPoint& point, std::string& out);
void write_json(const TodayCharts& charts, std::string& out);
void write_json(const ImportantDate& date, std::string& out);
void write_json(const ProjectRelatedPerson& row, std::string& out);
void write_json(const TodayOverview& overview, std::string& out);

}  // namespace quillory
