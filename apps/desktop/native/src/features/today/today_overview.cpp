/*
 * Declares the JSON shapes for the today overview and the rows and charts nested in it, each with
 * `write_json` bound to its shape. Only writing is set up here. The field order of each shape is
 * the key order of the written JSON, so reordering a field changes the output.
 */
#include "features/today/today_overview.h"

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;

// A labelled value, used for the distribution charts inside `TodayCharts`.
constexpr auto kChartPoint = shapes::shape<ChartPoint>(
    "ChartPoint",
    field("label", &ChartPoint::label),
    field("value", &ChartPoint::value));

// A date with its count, used for the interaction trend inside `TodayCharts`.
constexpr auto kTrendPoint = shapes::shape<TrendPoint>(
    "TrendPoint",
    field("date", &TrendPoint::date),
    field("count", &TrendPoint::count));

using C = TodayCharts;
// Nests lists of `ChartPoint` and `TrendPoint`, whose own shapes are registered alongside it
// below.
constexpr auto kCharts = shapes::shape<C>(
    "TodayCharts",
    field("relationship_type_distribution", &C::relationship_type_distribution),
    field("interaction_trend_30d", &C::interaction_trend_30d),
    field("reminder_status_distribution", &C::reminder_status_distribution),
    field("project_status_distribution", &C::project_status_distribution));

using D = ImportantDate;
constexpr auto kImportantDate = shapes::shape<D>(
    "ImportantDate",
    field("person_id", &D::person_id),
    field("person_name", &D::person_name),
    field("date_type", &D::date_type),
    field("date", &D::date),
    field("days_left", &D::days_left));

using R = ProjectRelatedPerson;
// Only `last_contact_at` is optional, so a missing value is written without failing.
constexpr auto kRelatedPerson = shapes::shape<R>(
    "ProjectRelatedPerson",
    field("project", &R::project),
    field("person", &R::person),
    field("role", &R::role),
    field("influence_level", &R::influence_level),
    field("last_contact_at", &R::last_contact_at).optional());

using O = TodayOverview;
// Keys come in this order: the counts, then the reminder and person lists, then the project counts
// and lists, and the charts last.
constexpr auto kOverview = shapes::shape<O>(
    "TodayOverview",
    field("person_count", &O::person_count),
    field("organization_count", &O::organization_count),
    field("tag_count", &O::tag_count),
    field("relationship_count", &O::relationship_count),
    field("interaction_count", &O::interaction_count),
    field("pending_reminder_count", &O::pending_reminder_count),
    field("today_reminder_count", &O::today_reminder_count),
    field("overdue_reminder_count", &O::overdue_reminder_count),
    field("recent_interactions", &O::recent_interactions),
    field("today_reminders", &O::today_reminders),
    field("overdue_reminders", &O::overdue_reminders),
    field("stale_persons", &O::stale_persons),
    field("important_dates", &O::important_dates),
    field("project_count", &O::project_count),
    field("active_project_count", &O::active_project_count),
    field("paused_project_count", &O::paused_project_count),
    field("recent_projects", &O::recent_projects),
    field("active_projects", &O::active_projects),
    field("project_reminders", &O::project_reminders),
    field("project_related_people_to_follow", &O::project_related_people_to_follow),
    field("charts", &O::charts));

// Registers all six shapes together, so every nested row type is known alongside the overview.
const shapes::Registered kRegistered(kChartPoint, kTrendPoint, kCharts, kImportantDate,
                                     kRelatedPerson, kOverview);

}  // namespace

// Each overload only forwards to its shape, adding to `out` in that shape's key order.
void write_json(const ChartPoint& point, std::string& out) { kChartPoint.write(point, out); }
void write_json(const TrendPoint& point, std::string& out) { kTrendPoint.write(point, out); }
void write_json(const TodayCharts& charts, std::string& out) { kCharts.write(charts, out); }
void write_json(const ImportantDate& date, std::string& out) { kImportantDate.write(date, out); }
void write_json(const ProjectRelatedPerson& row, std::string& out) {
  kRelatedPerson.write(row, out);
}
void write_json(const TodayOverview& overview, std::string& out) {
  kOverview.write(overview, out);
}

}  // namespace quillory
