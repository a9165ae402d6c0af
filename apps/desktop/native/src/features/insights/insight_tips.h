#pragma once

// The short list of tips on the Today screen: who needs a call, which reminders slipped or
// are due today, and a word on the streak.

#include <cstdint>
#include <vector>

#include "base/timestamp.h"
#include "features/insights/contact_days.h"
#include "features/insights/gamification_views.h"
#include "model/document.h"

namespace quillory {

// Less than 91 days since the last contact counts as recent.
inline constexpr int64_t kRecentContactSeconds = 91 * 86400;

struct ReminderDayCounts {
  int64_t overdue = 0;    // due on a day before today
  int64_t due_today = 0;  // due today
  bool operator==(const ReminderDayCounts&) const = default;
};

// Over the reminders still open (stored status exactly "pending"; completed, ignored and
// any other status are not the user's to do) whose `due_at` has a day.
ReminderDayCounts count_reminder_days(const std::vector<const EntityDocument*>& reminders,
                                      int64_t today);

// Whether a person whose last contact is `last_contact` is due for one at `now`: never
// contacted, or 91 days ago or longer. A contact dated later than now is recent.
bool needs_contact(const std::optional<Timestamp>& last_contact, const Timestamp& now);

// The tips in their fixed order, each only under its condition.
std::vector<InsightItem> build_insights(const StreakInfo& streak, int64_t people_to_contact,
                                        const ReminderDayCounts& reminders);

}  // namespace quillory
