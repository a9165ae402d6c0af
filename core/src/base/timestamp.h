#pragma once

// UTC instants with nanosecond resolution, and their RFC 3339 text.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quillory {

struct Timestamp {
  // Days since 1970-01-01 (proleptic Gregorian) of the UTC date.
  int64_t days = 0;
  // Second of the UTC day, 0..86399.
  uint32_t seconds = 0;
  // 0..999'999'999, or up to 1'999'999'999 for a leap second (printed as second 60).
  uint32_t nanos = 0;

  static Timestamp now();
  static Timestamp from_unix(int64_t unix_seconds, uint32_t nanos);
  int64_t unix_seconds() const;

  // "2024-05-01T08:30:00Z", with 3, 6 or 9 fraction digits only when needed.
  std::string to_rfc3339() const;
  // The cache's form: same, but ending in "+00:00".
  std::string to_rfc3339_offset() const;

  // Lenient RFC 3339 reading: "T", "t" or one blank between date and time; fraction
  // optional; "Z", "z", "UTC" in any case, or +hh:mm / +hhmm; trailing white space.
  // Errors are the parser's texts: "input contains invalid characters",
  // "premature end of input", "trailing input", "input is out of range",
  // "no possible date and time matching input", "input is not enough for unique date and time".
  static Result<Timestamp, std::string> parse_rfc3339(std::string_view text);

  auto operator<=>(const Timestamp&) const = default;
};

// Civil date helpers (proleptic Gregorian).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d);
void civil_from_days(int64_t days, int64_t& y, unsigned& m, unsigned& d);

}  // namespace quillory
