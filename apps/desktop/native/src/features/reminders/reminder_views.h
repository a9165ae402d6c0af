#pragma once

// Reminder views from stored reminder records. Records written by other tools or older
// versions never fail a view: texts take their defaults, a link that is no UUID shows as
// null, and a link to a record that is gone keeps its number with a null object.

#include "records/local_time.h"
#include "features/reminders/reminder_shapes.h"
#include "model/document.h"
#include "records/record_index.h"

namespace quillory {

// The effective status is taken at one reading of the clock and zone per command, so that
// every view of one answer agrees.
ReminderView build_reminder_view(const EntityDocument& reminder, const IndexedSnapshot& records,
                                 const LocalTime& local);

}  // namespace quillory
