#pragma once

// The user's day and the order of times.
//
// People mean days on the computer's own calendar: a contact logged at 07:00 in UTC+8 is on
// that day, not on the UTC day before, and "today" turns over at local midnight. Times are
// typed by people and written by other tools in any offset, so their text order is not
// their time order: a text that reads as an RFC 3339 time is placed by the instant it
// names, and a bare date "YYYY-MM-DD" by the start of that local day. Only a text that is
// no time at all is placed by its bytes, against the UTC text of the times around it.
//
// What "now" and "local" are is read once per command (`LocalTime::current()`), so that
// every part of one answer agrees; tests choose both with `ScopedLocalTime`.

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/timestamp.h"

namespace quillory {

// A time zone: the computer's, a tz database rule ("Asia/Shanghai", "America/New_York"),
// or a fixed offset. Cheap to copy; safe to share between threads.
class LocalZone {
 public:
  // Rules for a zone; an implementation detail of the zone kinds.
  class Rule;

  // The computer's zone, as the TZ variable or the system's zone setting give it (UTC when
  // neither can be read).
  static LocalZone system();
  static LocalZone utc() { return fixed(0); }
  // Seconds east of UTC, e.g. 8 * 3600 for UTC+8; limited to less than a day either way.
  static LocalZone fixed(int32_t seconds_east);
  // A tz database name or a custom "GMT+08:00"; none when the name is unknown.
  static std::optional<LocalZone> named(std::string_view id);

  // Seconds east of UTC in force at the instant.
  int32_t offset_at(const Timestamp& instant) const;
  // "+08:00", "-05:00", "+00:00": the offset in force at the instant, as RFC 3339 writes it
  // (seconds of a historical offset are dropped).
  std::string offset_text_at(const Timestamp& instant) const;

 private:
  explicit LocalZone(std::shared_ptr<const Rule> rule) : rule_(std::move(rule)) {}
  std::shared_ptr<const Rule> rule_;
};

// "YYYY-MM-DD" with a four-digit year, checked against the calendar.
bool is_bare_date(std::string_view text);

// One reading of the clock, in one zone.
class LocalTime {
 public:
  LocalTime(Timestamp now, LocalZone zone) : now_(now), zone_(std::move(zone)) {}

  // The running clock in the computer's zone, or what a live `ScopedLocalTime` chose.
  static LocalTime current();

  const Timestamp& now() const { return now_; }
  const LocalZone& zone() const { return zone_; }

  // "%Y-%m-%d" of the local day of the instant; of now for `today`.
  std::string local_date(const Timestamp& instant) const;
  std::string today() const { return local_date(now_); }

  // The first instant of a local calendar day given as a bare date; none for other texts.
  // Where a clock change skips local midnight, the day starts when the clock jumps.
  std::optional<Timestamp> start_of_day(std::string_view date) const;
  // The first instant of the local day after the given bare date: the end, exclusive, of
  // the whole of that day.
  std::optional<Timestamp> start_of_next_day(std::string_view date) const;

  // The instant a text names: an RFC 3339 time in any offset, or a bare date at the start
  // of that local day; none for any other text.
  std::optional<Timestamp> instant_of(std::string_view text) const;
  // The local date of the instant a text names; none when it names none.
  std::optional<std::string> local_date_of(std::string_view text) const;

  // A key whose byte order is the order of times: for a time, its UTC instant written with
  // fixed-width fields; for any other text, the text itself. Sorting by it is a strict weak
  // order, so a list that mixes times and other texts still sorts soundly.
  std::string order_key(std::string_view text) const;
  // Two texts in that order: as instants when both name one.
  std::weak_ordering compare(std::string_view a, std::string_view b) const;
  // A non-empty text placed before now in that order.
  bool is_before_now(std::string_view text) const;

 private:
  Timestamp now_;
  LocalZone zone_;
};

// For tests: while alive, `LocalTime::current()` answers with this clock reading and zone.
// Not for concurrent use with other overrides; the last one made wins until it ends.
class ScopedLocalTime {
 public:
  ScopedLocalTime(Timestamp now, LocalZone zone);
  ~ScopedLocalTime();
  ScopedLocalTime(const ScopedLocalTime&) = delete;
  ScopedLocalTime& operator=(const ScopedLocalTime&) = delete;

 private:
  std::optional<LocalTime> previous_;
};

}  // namespace quillory
