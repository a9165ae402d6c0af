#pragma once

// When a reminder counts as overdue or due today. Due times are typed by people and by
// other tools, so they come in every form: a time with any offset, a bare date, or
// something that is no time at all. A text that reads as an RFC 3339 time (a bare date
// meaning its 00:00 UTC) is compared as an instant, so "09:30+08:00" is past due at 01:30
// UTC and not eight hours later; any other text is compared as written against the current
// time's UTC text, byte by byte.

#include <optional>
#include <string>
#include <string_view>

#include "base/timestamp.h"

namespace quillory {

// The instant a due text names: RFC 3339 as the timestamp parser reads it, or a bare
// "YYYY-MM-DD" at 00:00 UTC; none for anything else.
std::optional<Timestamp> due_instant(std::string_view due_at);

// A non-empty due text lying before `now`.
bool is_past_due(std::string_view due_at, const Timestamp& now);

// A due text on the UTC calendar day of `now`. A text that is no time falls back to
// starting with that day's "YYYY-MM-DD".
bool is_due_on_day_of(std::string_view due_at, const Timestamp& now);

// "overdue" for a stored status "pending" past due, "pending" for any other "pending",
// and the stored status unchanged otherwise ("" stays "").
std::string effective_reminder_status(std::string_view status, std::string_view due_at,
                                      const Timestamp& now);

}  // namespace quillory
