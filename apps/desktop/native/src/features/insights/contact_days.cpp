/*
 * Turns written times into day numbers and day numbers back into date text, and measures runs of
 * consecutive days. written_day takes the calendar date at the front of the text instead of
 * converting to UTC, after checking that the rest is a bare date or a valid RFC 3339 time.
 * interaction_day applies written_day to a record's occurred_at. compute_streak sorts and
 * deduplicates the days before scanning them.
 */
#include "features/insights/contact_days.h"

#include <algorithm>
#include <cstdio>

#include "base/timestamp.h"
#include "records/local_time.h"
#include "records/record_readers.h"

namespace quillory {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "YYYY-MM-DD" at the front of the text, checked as a real calendar date.
std::optional<int64_t> leading_date(std::string_view text) {
  // Length and dash positions are checked before any digit is read, so a short text never indexes
  // past its end.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!is_digit(text[i])) return std::nullopt;
  }
  // Callers pass only ranges already checked to be digits, so the value is at most four decimal
  // digits.
  const auto number = [&](size_t from, size_t length) {
    int value = 0;
    for (size_t i = from; i < from + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const int year = number(0, 4);
  const unsigned month = static_cast<unsigned>(number(5, 2));
  const unsigned day = static_cast<unsigned>(number(8, 2));
  // The day is checked only against zero here. A day too large for its month, such as 31 April, is
  // caught by the round trip below.
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  const int64_t days = days_from_civil(year, month, day);
  int64_t y = 0;
  unsigned m = 0;
  unsigned d = 0;
  civil_from_days(days, y, m, d);
  if (y != year || m != month || d != day) return std::nullopt;  // 30 February and the like
  return days;
}

}  // namespace

std::optional<int64_t> written_day(std::string_view text) {
  std::optional<int64_t> day = leading_date(text);
  if (!day) return std::nullopt;
  // A bare date is accepted as it is. Anything longer must parse as a whole RFC 3339 time, so a
  // date followed by junk, or a time with no offset, gives none.
  if (is_bare_date(text)) return day;
  // The parsed instant is thrown away. Only its validity matters, because the day comes from the
  // written date and not from the UTC instant.
  if (!Timestamp::parse_rfc3339(text).ok()) return std::nullopt;
  return day;
}

std::optional<int64_t> interaction_day(const EntityDocument& interaction) {
  const json::Value* occurred_at = record_field(interaction, "occurred_at");
  if (occurred_at == nullptr || !occurred_at->is_string()) return std::nullopt;
  return written_day(occurred_at->as_string());
}

std::string day_text(int64_t day) {
  int64_t y = 0;
  unsigned m = 0;
  unsigned d = 0;
  civil_from_days(day, y, m, d);
  char text[32];
  // %04lld pads years below 1000 to four digits, as in 0987-01-02.
  std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
  return text;
}

StreakInfo compute_streak(std::vector<int64_t> days, int64_t today) {
  StreakInfo info;
  if (days.empty()) return info;
  // Sorting and erasing duplicates makes each day count once and puts neighbouring days next to
  // each other for the +1 test.
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  info.last_active_day = days.back();
  int64_t run = 0;
  for (size_t i = 0; i < days.size(); ++i) {
    // run restarts at 1 after any gap. For days 3, 4, 5 and 7, the runs are 1, 2, 3, 1, so longest
    // is 3.
    run = (i > 0 && days[i] == days[i - 1] + 1) ? run + 1 : 1;
    info.longest = std::max(info.longest, run);
  }
  // Back from today through the sorted days, one day at a time.
  auto at = std::upper_bound(days.begin(), days.end(), today);
  int64_t expected = today;
  // Counting stops at the first missing day. If today itself has no entry, current stays 0.
  while (at != days.begin() && *(at - 1) == expected) {
    ++info.current;
    --expected;
    --at;
  }
  return info;
}

}  // namespace quillory
