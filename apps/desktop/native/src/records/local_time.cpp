/*
 * Turns instants into local calendar dates, turns local dates back into instants, and orders texts
 * that may or may not name a time. A LocalZone holds a shared Rule, either a fixed offset or an
 * ICU zone, and every conversion asks that rule for the offset at an instant. LocalTime pairs a
 * zone with one clock reading. Texts go through instant_of first; order_key, compare and
 * is_before_now fall back to byte order only when no instant is found. LocalTime::current reads a
 * process-wide override slot under a mutex, and ScopedLocalTime fills and restores that slot.
 */
#include "records/local_time.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <mutex>
#include <utility>

namespace quillory {

class LocalZone::Rule {
 public:
  virtual ~Rule() = default;
  virtual int32_t offset_at(const Timestamp& instant) const = 0;
};

namespace {

constexpr int64_t kSecondsPerDay = 86400;

int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  // Truncating division rounds toward zero, so stepping down when the remainder is nonzero and the
  // signs differ rounds toward minus infinity instead: -1 / 86400 gives day -1 (1969-12-31), not
  // day 0.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

class FixedRule final : public LocalZone::Rule {
 public:
  explicit FixedRule(int32_t seconds) : seconds_(seconds) {}
  int32_t offset_at(const Timestamp&) const override { return seconds_; }

 private:
  int32_t seconds_;
};

// ICU's zones answer const calls from any thread.
class IcuRule final : public LocalZone::Rule {
 public:
  explicit IcuRule(std::unique_ptr<icu::TimeZone> zone) : zone_(std::move(zone)) {}
  int32_t offset_at(const Timestamp& instant) const override {
    // ICU counts milliseconds in a double; outside its calendar's range the offset of the
    // nearest edge is as good as any.
    constexpr int64_t kLimit = int64_t{1} << 50;
    int64_t seconds = instant.unix_seconds();
    if (seconds > kLimit) seconds = kLimit;
    if (seconds < -kLimit) seconds = -kLimit;
    // Only the sub-second part of nanos counts here, and integer division truncates it to whole
    // milliseconds.
    const UDate millis = static_cast<double>(seconds) * 1000.0 + (instant.nanos % 1'000'000'000) / 1'000'000;
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone_->getOffset(millis, false, raw, dst, status);
    // A failed lookup reads as UTC.
    if (U_FAILURE(status)) return 0;
    // ICU gives the standard and daylight parts in milliseconds, and their sum in seconds is the
    // offset: -18000000 + 3600000 ms gives -14400 for New York in summer.
    return (raw + dst) / 1000;
  }

 private:
  std::unique_ptr<icu::TimeZone> zone_;
};

void append_padded(std::string& out, uint64_t value, int width) {
  std::string digits = std::to_string(value);
  // Only leading zeros are added; a value wider than width is written in full, never cut.
  for (int i = static_cast<int>(digits.size()); i < width; ++i) out.push_back('0');
  out += digits;
}

std::string date_text(int64_t days) {
  int64_t y = 0;
  unsigned m = 0;
  unsigned d = 0;
  civil_from_days(days, y, m, d);
  std::string out;
  // Years outside 0..9999 carry an explicit sign: year -1 gives -0001-01-01 and year 10000 gives
  // +10000-01-01.
  if (y < 0 || y > 9999) {
    out.push_back(y < 0 ? '-' : '+');
    append_padded(out, static_cast<uint64_t>(y < 0 ? -y : y), 4);
  } else {
    append_padded(out, static_cast<uint64_t>(y), 4);
  }
  out.push_back('-');
  append_padded(out, m, 2);
  out.push_back('-');
  append_padded(out, d, 2);
  return out;
}

std::optional<int64_t> bare_date_days(std::string_view text) {
  // is_bare_date has already checked the digit positions and the calendar, so the arithmetic below
  // sees only '0'..'9' at fixed places.
  if (!is_bare_date(text)) return std::nullopt;
  const auto num = [&](size_t at, size_t width) {
    int64_t n = 0;
    for (size_t i = at; i < at + width; ++i) n = n * 10 + (text[i] - '0');
    return n;
  };
  return days_from_civil(num(0, 4), static_cast<unsigned>(num(5, 2)), static_cast<unsigned>(num(8, 2)));
}

// The instant at which local wall-clock second `local` (seconds since 1970 on the local
// calendar) happens. Of two (the clock went back) the earlier; of none (the clock jumped
// over it) the moment of the jump.
Timestamp instant_of_local(const LocalZone& zone, int64_t local) {
  // Reads the offsets a day either side of the local second taken as UTC, then tests each guess.
  // For São Paulo on 2018-11-04, before is -3h and after is -2h. with_before is 03:00Z, where -2h
  // already holds, and with_after is 02:00Z, where -3h still holds, so neither guess holds and
  // 03:00Z, the jump, is returned. For Havana on 2023-11-05, both guesses hold (04:00Z and 05:00Z)
  // and the earlier one wins.
  const int32_t before = zone.offset_at(Timestamp::from_unix(local - kSecondsPerDay, 0));
  const int32_t after = zone.offset_at(Timestamp::from_unix(local + kSecondsPerDay, 0));
  const int64_t with_before = local - before;
  const int64_t with_after = local - after;
  const bool before_holds = zone.offset_at(Timestamp::from_unix(with_before, 0)) == before;
  const bool after_holds = zone.offset_at(Timestamp::from_unix(with_after, 0)) == after;
  if (before_holds && after_holds) return Timestamp::from_unix(std::min(with_before, with_after), 0);
  if (after_holds) return Timestamp::from_unix(with_after, 0);
  return Timestamp::from_unix(with_before, 0);
}

// Bytes that keep the order of the instant, for years a four-digit text cannot hold.
std::string binary_key(char lead, const Timestamp& instant) {
  // A lead byte of '\0' sorts below every digit-led date key, and '\xff' sorts above them.
  std::string out(1, lead);
  // Flipping the top bit maps signed seconds onto unsigned in the same order (-1 becomes
  // 0x7fff..., 0 becomes 0x8000...). Big-endian bytes then make byte order follow numeric order,
  // and the four nanos bytes break ties.
  const uint64_t biased = static_cast<uint64_t>(instant.unix_seconds()) ^ (uint64_t{1} << 63);
  for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((biased >> shift) & 0xFF));
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((instant.nanos >> shift) & 0xFF));
  return out;
}

// Function-local statics are built on first use in a thread-safe way, so the lock and the slot
// exist before any caller reaches them.
std::mutex& override_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<LocalTime>& override_slot() {
  static std::optional<LocalTime> slot;
  return slot;
}

}  // namespace

LocalZone LocalZone::system() {
  // ICU reads TZ and the system setting once and keeps the answer.
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  // A null default zone falls back to UTC.
  if (!zone) return utc();
  return LocalZone(std::make_shared<IcuRule>(std::move(zone)));
}

LocalZone LocalZone::fixed(int32_t seconds_east) {
  // An offset of a whole day or more either way is replaced by 0, which is UTC.
  if (seconds_east <= -kSecondsPerDay || seconds_east >= kSecondsPerDay) seconds_east = 0;
  return LocalZone(std::make_shared<FixedRule>(seconds_east));
}

std::optional<LocalZone> LocalZone::named(std::string_view id) {
  const icu::UnicodeString name = icu::UnicodeString::fromUTF8(icu::StringPiece(id.data(), static_cast<int32_t>(id.size())));
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(name));
  if (!zone) return std::nullopt;
  icu::UnicodeString found;
  zone->getID(found);
  // ICU answers an unknown name with a zone carrying the unknown-zone id rather than with null, so
  // this check is what turns such a name into none.
  if (found == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) return std::nullopt;
  return LocalZone(std::make_shared<IcuRule>(std::move(zone)));
}

int32_t LocalZone::offset_at(const Timestamp& instant) const {
  // A zone without a rule reads as UTC.
  return rule_ ? rule_->offset_at(instant) : 0;
}

std::string LocalZone::offset_text_at(const Timestamp& instant) const {
  const int32_t offset = offset_at(instant);
  // Hours and minutes come from the magnitude, and any leftover seconds are dropped: 19800 gives
  // +05:30 and -18000 gives -05:00.
  const int32_t magnitude = offset < 0 ? -offset : offset;
  std::string out(1, offset < 0 ? '-' : '+');
  append_padded(out, static_cast<uint64_t>(magnitude / 3600), 2);
  out.push_back(':');
  append_padded(out, static_cast<uint64_t>(magnitude % 3600 / 60), 2);
  return out;
}

bool is_bare_date(std::string_view text) {
  // The cheap shape check runs first; short or multi-byte texts fail on size alone.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == 4 || i == 7) continue;
    if (text[i] < '0' || text[i] > '9') return false;
  }
  // The RFC 3339 reader checks the calendar (month length, leap years).
  return Timestamp::parse_rfc3339(std::string(text) + "T00:00:00Z").ok();
}

LocalTime LocalTime::current() {
  {
    // The override is copied out while the lock is still held.
    std::lock_guard lock(override_mutex());
    if (override_slot()) return *override_slot();
  }
  // The system zone is read once per process and shared by every later call.
  static const LocalZone system_zone = LocalZone::system();
  return LocalTime(Timestamp::now(), system_zone);
}

std::string LocalTime::local_date(const Timestamp& instant) const {
  // In UTC+8, 2026-12-13T23:00:00Z plus 28800 seconds is local 07:00 on 2026-12-14.
  const int64_t local = instant.unix_seconds() + zone_.offset_at(instant);
  return date_text(floor_div(local, kSecondsPerDay));
}

std::optional<Timestamp> LocalTime::start_of_day(std::string_view date) const {
  const auto days = bare_date_days(date);
  if (!days) return std::nullopt;
  return instant_of_local(zone_, *days * kSecondsPerDay);
}

std::optional<Timestamp> LocalTime::start_of_next_day(std::string_view date) const {
  const auto days = bare_date_days(date);
  if (!days) return std::nullopt;
  // Using the next day's own start, rather than adding 86400, gives 23- and 25-hour days their
  // true length: New York's 2026-03-08 runs from 05:00Z to 04:00Z the next day.
  return instant_of_local(zone_, (*days + 1) * kSecondsPerDay);
}

std::optional<Timestamp> LocalTime::instant_of(std::string_view text) const {
  // Bare dates take the local-day path before the RFC 3339 reader sees them.
  if (is_bare_date(text)) return start_of_day(text);
  auto parsed = Timestamp::parse_rfc3339(text);
  if (!parsed.ok()) return std::nullopt;
  return parsed.value();
}

std::optional<std::string> LocalTime::local_date_of(std::string_view text) const {
  const auto instant = instant_of(text);
  if (!instant) return std::nullopt;
  return local_date(*instant);
}

std::string LocalTime::order_key(std::string_view text) const {
  const auto instant = instant_of(text);
  // A text that names no instant is its own key.
  if (!instant) return std::string(text);
  int64_t y = 0;
  unsigned m = 0;
  unsigned d = 0;
  civil_from_days(instant->days, y, m, d);
  if (y < 0) return binary_key('\0', *instant);
  if (y > 9999) return binary_key('\xff', *instant);
  // As the written times read, with every field at full width so that bytes keep order.
  std::string out = date_text(instant->days);
  // Nanos of a billion or more mark a leap second, which is written as second 60 rather than
  // rolled into the next minute.
  const bool leap = instant->nanos >= 1'000'000'000;
  const uint32_t second = instant->seconds % 60 + (leap ? 1 : 0);
  out.push_back('T');
  append_padded(out, instant->seconds / 3600, 2);
  out.push_back(':');
  append_padded(out, instant->seconds % 3600 / 60, 2);
  out.push_back(':');
  append_padded(out, second, 2);
  out.push_back('.');
  append_padded(out, instant->nanos % 1'000'000'000, 9);
  // Every key ends in the same UTC suffix, so only the fields before it decide the order.
  out += "+00:00";
  return out;
}

std::weak_ordering LocalTime::compare(std::string_view a, std::string_view b) const {
  const auto ia = instant_of(a);
  const auto ib = instant_of(b);
  // When both texts name instants the comparison is exact, so 08:00+08:00 and 00:00Z are
  // equivalent even though their texts differ.
  if (ia && ib) return *ia <=> *ib;
  return order_key(a) <=> order_key(b);
}

bool LocalTime::is_before_now(std::string_view text) const {
  if (text.empty()) return false;
  if (const auto instant = instant_of(text)) return *instant < now_;
  // A text that names no time is compared byte-wise with the key of now. For example,
  // 2024-05-01T09:30 is a prefix of 2024-05-01T09:30:00.000000000+00:00 and so counts as before
  // it.
  return text < order_key(now_.to_rfc3339());
}

ScopedLocalTime::ScopedLocalTime(Timestamp now, LocalZone zone) {
  std::lock_guard lock(override_mutex());
  // The replaced value is kept so that nested scopes restore the outer reading; scopes must end in
  // the reverse order of their creation.
  previous_ = std::exchange(override_slot(), LocalTime(now, std::move(zone)));
}

ScopedLocalTime::~ScopedLocalTime() {
  std::lock_guard lock(override_mutex());
  // Restoring may leave the slot empty again, and current() then reads the live clock.
  override_slot() = std::move(previous_);
}

}  // namespace quillory
