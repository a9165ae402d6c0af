#pragma once

// When a reminder counts as overdue or due today. Due times are typed by people and by
// other tools, so they come in every form: a time with any offset, a bare date, or
// something that is no time at all. A text that names an instant is judged by it (a bare
// date by the start of that day on the computer's calendar), so "09:30+08:00" is past due
// at 01:30 UTC and not eight hours later; any other text is compared as written against the
// current time's UTC text, byte by byte. "Today" is the computer's local day.

#include <string>
#include <string_view>

#include "base/timestamp.h"
#include "model/document.h"
#include "records/local_time.h"

namespace quillory {

// A non-empty due text lying before now.
bool is_past_due(std::string_view due_at, const LocalTime& local);

// A due text on the local day of now: the local date of the instant it names, or, for a
// text that names none, starting with today's "YYYY-MM-DD".
bool is_due_today(std::string_view due_at, const LocalTime& local);

// "overdue" for a stored status "pending" past due, "pending" for any other "pending",
// and the stored status unchanged otherwise ("" stays "").
std::string effective_reminder_status(std::string_view status, std::string_view due_at,
                                      const LocalTime& local);
// The same at `now` in the computer's zone (or the zone a test chose).
std::string effective_reminder_status(std::string_view status, std::string_view due_at,
                                      const Timestamp& now);

// Stored status exactly "pending" and past due: the reminders that show as overdue.
bool is_overdue_pending_reminder(const EntityDocument& reminder, const LocalTime& local);

// Still to be done: stored status exactly "pending", whether due yet or overdue.
bool is_open_reminder(const EntityDocument& reminder);

}  // namespace quillory
