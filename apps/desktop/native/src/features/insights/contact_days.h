#pragma once

// The calendar days that the contact log counts in: the day of each dated record and the
// streak of days in a row. A record's day is the date written in its own time text (the
// date in its written offset, which is the local day of whoever wrote it); "today" is the
// computer's local date, which the caller works out from its clock and time zone.
//
// Days are numbers of days since 1970-01-01, so that "the day after" is plain arithmetic.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"

namespace quillory {

// The date written at the start of an RFC 3339 time ("2024-05-01T23:30:00-05:00" is 1 May)
// or a bare date ("2024-05-01", the whole of that day); none for any other text.
std::optional<int64_t> written_day(std::string_view text);

// written_day of the record's `occurred_at` when it is a JSON text; none otherwise.
std::optional<int64_t> interaction_day(const EntityDocument& interaction);

// "%Y-%m-%d".
std::string day_text(int64_t day);

struct StreakInfo {
  std::optional<int64_t> last_active_day;
  int64_t current = 0;
  int64_t longest = 0;
  bool operator==(const StreakInfo&) const = default;
};

// `current`: the days in a row with a contact ending today (0 when today has none, however
// busy yesterday was); `longest`: the longest such run anywhere, future days included;
// `last_active_day`: the latest day. Repeated days count once.
StreakInfo compute_streak(std::vector<int64_t> days, int64_t today);

}  // namespace quillory
