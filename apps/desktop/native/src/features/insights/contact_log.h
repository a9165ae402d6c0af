#pragma once

// What the streak, heatmap, mood, insight and achievement commands read: one snapshot, its
// records of the kinds they count, and one reading of the clock in the computer's zone.

#include <cstdint>
#include <vector>

#include "base/result.h"
#include "features/insights/contact_days.h"
#include "features/insights/gamification_views.h"
#include "model/document.h"
#include "records/local_time.h"
#include "records/record_index.h"
#include "state/app_state.h"

namespace quillory {

struct ContactLog {
  IndexedSnapshot records;
  LocalTime clock;
  int64_t today = 0;  // the local date of the clock reading
  std::vector<const EntityDocument*> interactions;
  std::vector<const EntityDocument*> reminders;
  std::vector<const EntityDocument*> persons;
};

// The snapshot's errors unchanged.
Result<ContactLog> load_contact_log(AppState& state);

// The streak over the days of the log's interactions.
StreakInfo streak_of(const ContactLog& log);

StreakView streak_view(const StreakInfo& streak);

}  // namespace quillory
