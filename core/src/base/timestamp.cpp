/*
 * Converts Timestamp values to and from RFC 3339 text, and between day counts and proleptic
 * Gregorian dates. Writing splits the day count into a civil date and the second of the day into
 * hours, minutes and seconds. Reading goes through a Reader that consumes its string_view from the
 * front and records the first fault it meets. read_fields chains the Reader's steps with &&, so
 * reading stops at the first failure. parse_rfc3339 then checks for trailing text, month lengths,
 * the year and offset ranges and leap seconds, and converts the local time to UTC.
 */
#include "base/timestamp.h"

#include <chrono>
#include <limits>

#include "json/utf8.h"

namespace quillory {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr uint32_t kNanosPerSecond = 1'000'000'000;

// The calendar range a reader accepts, on both sides of the offset.
constexpr int64_t kMinYear = -262143;
// The writer does not check these bounds; only parse_rfc3339 enforces them.
constexpr int64_t kMaxYear = 262142;

// Rounds toward negative infinity, not toward zero as C++ division does, so the remainder of a
// positive divisor is never negative. For example, floor_div(-1, 86400): the quotient -1/86400 is
// 0, the remainder is nonzero and the signs differ, so the result is -1.
int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Adds zeros on the left up to width; a value with more digits is written whole, never cut.
void append_padded(std::string& out, uint64_t value, int width) {
  std::string digits = std::to_string(value);
  for (int i = static_cast<int>(digits.size()); i < width; ++i) out.push_back('0');
  out += digits;
}

// Years 0..9999 take four digits; any other year carries its sign and at least four digits,
// as ISO 8601 asks of expanded years.
void append_year(std::string& out, int64_t year) {
  if (year >= 0 && year <= 9999) {
    append_padded(out, static_cast<uint64_t>(year), 4);
    return;
  }
  out.push_back(year < 0 ? '-' : '+');
  // The magnitude is taken in unsigned arithmetic, so even the most negative int64 year is negated
  // without overflow; -1 becomes "-0001" and -12345 becomes "-12345".
  uint64_t magnitude = year < 0 ? static_cast<uint64_t>(0) - static_cast<uint64_t>(year)
                                : static_cast<uint64_t>(year);
  append_padded(out, magnitude, 4);
}

// Shared by both public writers, which differ only in the suffix. Nanoseconds of one second or
// more mark a leap second: the seconds digit is raised by one, from 59 to 60, and only the
// remainder below one second becomes the fraction. For example, nanos 1'250'000'000 at 23:59:59 is
// written "23:59:60.250".
std::string write_rfc3339(const Timestamp& t, std::string_view utc_suffix) {
  int64_t year;
  unsigned month, day;
  civil_from_days(t.days, year, month, day);
  // Taking the remainder keeps the hour within 0..23 even if seconds holds more than a day.
  const uint32_t second_of_day = t.seconds % kSecondsPerDay;
  const bool leap = t.nanos >= kNanosPerSecond;
  const uint32_t fraction = t.nanos % kNanosPerSecond;

  std::string out;
  out.reserve(40);
  append_year(out, year);
  out.push_back('-');
  append_padded(out, month, 2);
  out.push_back('-');
  append_padded(out, day, 2);
  out.push_back('T');
  append_padded(out, second_of_day / 3600, 2);
  out.push_back(':');
  append_padded(out, second_of_day / 60 % 60, 2);
  out.push_back(':');
  append_padded(out, second_of_day % 60 + (leap ? 1 : 0), 2);
  // Uses the fewest of 3, 6 or 9 digits that show the fraction exactly: 500'000'000 gives ".500",
  // 123'456'000 gives ".123456", and 10 gives ".000000010". A zero fraction writes no dot at all.
  if (fraction != 0) {
    out.push_back('.');
    if (fraction % 1'000'000 == 0) {
      append_padded(out, fraction / 1'000'000, 3);
    } else if (fraction % 1'000 == 0) {
      append_padded(out, fraction / 1'000, 6);
    } else {
      append_padded(out, fraction, 9);
    }
  }
  out += utc_suffix;
  return out;
}

// ---- Reading -------------------------------------------------------------------------------

enum class Fault { Invalid, TooShort, TooLong, OutOfRange, Impossible, NotEnough };

std::string fault_text(Fault fault) {
  switch (fault) {
    case Fault::Invalid:
      return "input contains invalid characters";
    case Fault::TooShort:
      return "premature end of input";
    case Fault::TooLong:
      return "trailing input";
    case Fault::OutOfRange:
      return "input is out of range";
    case Fault::Impossible:
      return "no possible date and time matching input";
    case Fault::NotEnough:
      return "input is not enough for unique date and time";
  }
  // Reached only for a value outside the listed enumerators.
  return "input contains invalid characters";
}

// Unicode White_Space, the set a reader of hand-edited files meets in practice.
bool is_white_space(uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

// Decodes one UTF-8 character at a time and stops at the first one that is not white space, or at
// a byte that does not decode (decode returns 0). With also_colons, any number of ASCII colons is
// skipped as well, so the offset reader accepts "+02:00", "+0200" and "+02 00" alike.
std::string_view trim_start(std::string_view s, bool also_colons = false) {
  while (!s.empty()) {
    if (also_colons && s[0] == ':') {
      s.remove_prefix(1);
      continue;
    }
    char32_t cp = 0;
    const size_t n = json::utf8::decode(s, 0, cp);
    if (n == 0 || !is_white_space(cp)) break;
    s.remove_prefix(n);
  }
  return s;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// What the text said, before it is checked as a whole.
struct Fields {
  int64_t year = 0;
  int64_t month = 0;
  int64_t day = 0;
  int64_t hour = 0;
  int64_t minute = 0;
  int64_t second = 0;
  int64_t nanosecond = 0;
  int64_t offset = 0;  // seconds east of UTC
};

// Every reading method consumes text from the front of s_ and returns true on success. On failure
// it returns false through fail(), which stores the fault, so a chain joined with && stops at the
// first failure and fault() names it. The text left after a failure is not used again.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  std::string_view rest() const { return s_; }
  void skip_space() { s_ = trim_start(s_); }

  // Between min and max digits; more digits than max are left for the next item.
  bool number(size_t min, size_t max, int64_t& value) {
    // Too little input is TooShort, and a non-digit before min digits is Invalid. Reading stops at
    // max digits or at the first non-digit after min, so "5-1" read as a month yields 5 and leaves
    // "-1". The overflow test runs before each multiply, so any digit run too large for int64 is
    // OutOfRange rather than wrapping.
    if (s_.size() < min) return fail(Fault::TooShort);
    int64_t n = 0;
    size_t i = 0;
    for (; i < max && i < s_.size(); ++i) {
      if (!is_digit(s_[i])) {
        if (i < min) return fail(Fault::Invalid);
        break;
      }
      const int64_t d = s_[i] - '0';
      if (n > (std::numeric_limits<int64_t>::max() - d) / 10) return fail(Fault::OutOfRange);
      n = n * 10 + d;
    }
    s_.remove_prefix(i);
    value = n;
    return true;
  }

  // Leading white space is allowed, then one to width digits, which must fall within [low, high].
  // "13" as a month fails here with OutOfRange.
  bool field(size_t width, int64_t low, int64_t high, int64_t& value) {
    skip_space();
    if (!number(1, width, value)) return false;
    if (value < low || value > high) return fail(Fault::OutOfRange);
    return true;
  }

  // An explicit sign allows any number of digits; without one, at most four.
  bool year(int64_t& value) {
    skip_space();
    if (!s_.empty() && (s_[0] == '-' || s_[0] == '+')) {
      const bool negative = s_[0] == '-';
      s_.remove_prefix(1);
      if (!number(1, std::numeric_limits<size_t>::max(), value)) return false;
      if (negative) value = -value;
    } else if (!number(1, 4, value)) {
      return false;
    }
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
      return fail(Fault::OutOfRange);
    }
    return true;
  }

  bool literal(char c) {
    // An empty remainder is TooShort while a wrong character is Invalid; this difference is what
    // separates "2024-05-01" from "2024/05/01" in the error text.
    if (s_.empty()) return fail(Fault::TooShort);
    if (s_[0] != c) return fail(Fault::Invalid);
    s_.remove_prefix(1);
    return true;
  }

  // Digits past the ninth are read and dropped.
  bool fraction(int64_t& nanos) {
    nanos = 0;
    if (s_.empty() || s_[0] != '.') return true;
    s_.remove_prefix(1);
    const size_t before = s_.size();
    int64_t value = 0;
    if (!number(1, 9, value)) return false;
    static constexpr int64_t kScale[10] = {0,      100'000'000, 10'000'000, 1'000'000, 100'000,
                                           10'000, 1'000,       100,        10,        1};
    // The subscript is the number of digits read, 1 to 9, and kScale[0] is never used. For
    // example, ".1" reads one digit, so 1 * 100'000'000 nanoseconds; ".000001" reads six digits,
    // so 1 * 1'000 nanoseconds.
    nanos = value * kScale[before - s_.size()];
    while (!s_.empty() && is_digit(s_[0])) s_.remove_prefix(1);
    return true;
  }

  bool date_time_separator() {
    if (s_.empty()) return fail(Fault::TooShort);
    // Exactly one character is taken here; any further blanks before the hour are skipped by the
    // hour field.
    if (s_[0] != 'T' && s_[0] != 't' && s_[0] != ' ') return fail(Fault::Invalid);
    s_.remove_prefix(1);
    return true;
  }

  // "Z", "z", "UTC" in any case, or a sign, two hour digits, optional colons or blanks, and
  // two minute digits.
  bool offset(int64_t& seconds) {
    s_ = trim_start(s_);
    if (s_.size() >= 3 && (s_[0] | 0x20) == 'u' && (s_[1] | 0x20) == 't' && (s_[2] | 0x20) == 'c') {
      s_.remove_prefix(3);
      seconds = 0;
      return true;
    }
    if (!s_.empty() && (s_[0] == 'Z' || s_[0] == 'z')) {
      s_.remove_prefix(1);
      seconds = 0;
      return true;
    }
    bool negative;
    // No offset at all after the seconds, as in "2024-05-01 10:30:00", is TooShort.
    if (s_.empty()) return fail(Fault::TooShort);
    if (s_[0] == '+') {
      negative = false;
      s_.remove_prefix(1);
    } else if (s_[0] == '-') {
      negative = true;
      s_.remove_prefix(1);
    } else if (s_.substr(0, 3) == "\xE2\x88\x92") {  // U+2212 MINUS SIGN
      negative = true;
      s_.remove_prefix(3);
    } else {
      // A zone abbreviation such as "EST" ends up here as Invalid.
      return fail(Fault::Invalid);
    }
    if (s_.size() < 2) return fail(Fault::TooShort);
    if (!is_digit(s_[0]) || !is_digit(s_[1])) return fail(Fault::Invalid);
    const int64_t hours = (s_[0] - '0') * 10 + (s_[1] - '0');
    s_.remove_prefix(2);
    s_ = trim_start(s_, /*also_colons=*/true);
    if (s_.size() < 2) return fail(Fault::TooShort);
    // A minute tens digit of 6 to 9 is out of range rather than invalid, so "+05:60" reports
    // OutOfRange while "+05:x0" reports Invalid.
    if (s_[0] >= '6' && s_[0] <= '9' && is_digit(s_[1])) return fail(Fault::OutOfRange);
    if (s_[0] < '0' || s_[0] > '5' || !is_digit(s_[1])) return fail(Fault::Invalid);
    const int64_t minutes = (s_[0] - '0') * 10 + (s_[1] - '0');
    s_.remove_prefix(2);
    // For example, "-05:30" gives -(5 * 3600 + 30 * 60) = -19800, and parse_rfc3339 subtracts this
    // value, which moves the instant later.
    seconds = hours * 3600 + minutes * 60;
    if (negative) seconds = -seconds;
    return true;
  }

  // Always returns false, so callers can record the fault and fail in one `return fail(...)`.
  bool fail(Fault fault) {
    fault_ = fault;
    return false;
  }
  Fault fault() const { return fault_; }

 private:
  std::string_view s_;
  Fault fault_ = Fault::Invalid;
};

// Fields are read in the fixed order year, month, day, separator, hour, minute, second, fraction
// and offset. skip_space runs before each '-' and ':' literal, so blanks around separators are
// accepted. Day is limited only to 31 and second to 60 here; month lengths and leap seconds are
// settled in parse_rfc3339.
bool read_fields(Reader& r, Fields& f) {
  return r.year(f.year) && (r.skip_space(), r.literal('-')) && r.field(2, 1, 12, f.month) &&
         (r.skip_space(), r.literal('-')) && r.field(2, 1, 31, f.day) && r.date_time_separator() &&
         r.field(2, 0, 23, f.hour) && (r.skip_space(), r.literal(':')) &&
         r.field(2, 0, 59, f.minute) && (r.skip_space(), r.literal(':')) &&
         r.field(2, 0, 60, f.second) && r.fraction(f.nanosecond) && r.offset(f.offset);
}

// month must be within 1..12, which the month field guarantees before this is called. The
// Gregorian leap rule also holds for year 0 and for negative years, since only a zero remainder
// counts; year 0 is a leap year.
unsigned days_in_month(int64_t year, unsigned month) {
  static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[month - 1];
}

}  // namespace

// Counts the year from March, so the leap day is the last day of the year. The date is split into
// 400-year eras of 146097 days each, a year within the era (0..399) and a day within the year. The
// final constant makes 1970-01-01 day 0. For example, with (2000, 3, 1): era = 5, yoe = 0, doy =
// 0, so 5 * 146097 - 719468 = 11017.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  // Subtracting 399 first turns C++'s truncating division into floor division for negative years.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // m - 3 or m + 9 numbers months from March as 0 and February as 11. (153 * mp + 2) / 5 is the
  // number of days before that month in the March-based year.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverts days_from_civil. Tracing day 0: z = 719468, era = 4, doe = 135080, yoe = 369, doy = 306
// and mp = 10. That gives d = 1 and m = 1, and since m <= 2 the year is 369 + 1600 + 1 = 1970.
void civil_from_days(int64_t days, int64_t& y, unsigned& m, unsigned& d) {
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // The three divisions adjust for the leap days in the era, so a 365-day division gives the right
  // year of the era, 0..399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

// The clock can read before 1970, so floor division keeps the nanosecond remainder within
// 0..999'999'999.
Timestamp Timestamp::now() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  const int64_t seconds = floor_div(nanos, kNanosPerSecond);
  return from_unix(seconds, static_cast<uint32_t>(nanos - seconds * kNanosPerSecond));
}

// Days are floored, so -1 becomes day -1 at second 86399. nanos is stored as given, neither
// checked nor carried into the seconds.
Timestamp Timestamp::from_unix(int64_t unix_seconds, uint32_t nanos) {
  Timestamp t;
  t.days = floor_div(unix_seconds, kSecondsPerDay);
  t.seconds = static_cast<uint32_t>(unix_seconds - t.days * kSecondsPerDay);
  t.nanos = nanos;
  return t;
}

// nanos is ignored, so a leap second counts as second 59 of its minute.
int64_t Timestamp::unix_seconds() const { return days * kSecondsPerDay + seconds; }

std::string Timestamp::to_rfc3339() const { return write_rfc3339(*this, "Z"); }

std::string Timestamp::to_rfc3339_offset() const { return write_rfc3339(*this, "+00:00"); }

// The checks run in order: the fields, then trailing text, then the calendar and offset ranges,
// then the UTC range. A field error therefore wins over trailing text, so
// "2024-13-01T00:00:00Zjunk" reports OutOfRange.
Result<Timestamp, std::string> Timestamp::parse_rfc3339(std::string_view text) {
  Reader reader(text);
  Fields f;
  if (!read_fields(reader, f)) return fault_text(reader.fault());
  // Only white space may follow the offset; "UTC0" is TooLong.
  if (!trim_start(reader.rest()).empty()) return fault_text(Fault::TooLong);

  // These casts cannot wrap, because the fields were already limited to 1..12 and 1..31.
  const auto month = static_cast<unsigned>(f.month);
  const auto day = static_cast<unsigned>(f.day);
  // The year bound here applies to the local date before the offset. For example, 2023-02-29 fails
  // because February 2023 has 28 days.
  if (f.year < kMinYear || f.year > kMaxYear || day > days_in_month(f.year, month)) {
    return fault_text(Fault::OutOfRange);
  }
  // Limits the offset to less than one day in either direction; "+24:00" is exactly 86400 and
  // fails.
  if (f.offset <= -kSecondsPerDay || f.offset >= kSecondsPerDay) {
    return fault_text(Fault::OutOfRange);
  }

  // A leap second is second 59 with a second's worth of extra nanoseconds.
  const bool leap = f.second == 60;
  // For a leap second, 59 is used as the second and the extra second goes into nanos. For example,
  // "2017-01-01T00:59:60.5+01:00" becomes 00:59:59 local, minus 3600, which is 2016-12-31T23:59:59
  // UTC with nanos 1'500'000'000, written as 23:59:60.500Z.
  const int64_t local = days_from_civil(f.year, month, day) * kSecondsPerDay + f.hour * 3600 +
                        f.minute * 60 + (leap ? 59 : f.second);
  const int64_t utc = local - f.offset;
  Timestamp t = from_unix(utc, static_cast<uint32_t>(f.nanosecond) + (leap ? kNanosPerSecond : 0));
  // Applying the offset can move the date outside the year range: "-262143-01-01T00:00:00+01:00"
  // falls on the day before the first allowed day and reports Impossible.
  if (t.days < days_from_civil(kMinYear, 1, 1) || t.days > days_from_civil(kMaxYear, 12, 31)) {
    return fault_text(Fault::Impossible);
  }
  return t;
}

}  // namespace quillory
