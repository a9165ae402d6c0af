/*
 * Tests the civil-date conversions, unix-second conversion, the RFC 3339 writer's fraction and
 * year forms, the lenient reader's accepted inputs and exact error texts, leap-second storage and
 * ordering by instant. The writer tables are built with at(). The reader tables compare each parse
 * result after rewriting it in UTC "Z" form.
 */
#include "base/timestamp.h"

#include <gtest/gtest.h>

#include <string>

namespace quillory {
namespace {

// Fills the fields directly, without normalizing, so nanos of 1'000'000'000 or more can stand for
// a leap second.
Timestamp at(int64_t y, unsigned m, unsigned d, uint32_t hh, uint32_t mm, uint32_t ss,
             uint32_t nanos = 0) {
  Timestamp t;
  t.days = days_from_civil(y, m, d);
  t.seconds = hh * 3600 + mm * 60 + ss;
  t.nanos = nanos;
  return t;
}

TEST(TimestampTest, CivilDaysRoundTripAndKnownDates) {
  EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
  EXPECT_EQ(days_from_civil(2000, 3, 1), 11017);
  EXPECT_EQ(days_from_civil(1969, 12, 31), -1);
  EXPECT_EQ(days_from_civil(2024, 3, 1) - days_from_civil(2024, 2, 28), 2);
  EXPECT_EQ(days_from_civil(2100, 3, 1) - days_from_civil(2100, 2, 28), 1);
  // Year 0 is divisible by 400, so it has a February 29 and the gap is two days.
  EXPECT_EQ(days_from_civil(0, 3, 1) - days_from_civil(0, 2, 28), 2);

  // Sweeps 200 million days on both sides of the epoch in coarse steps. Each date is converted to
  // a civil date and back, and must return the same day count.
  for (int64_t days = -100'000'000; days <= 100'000'000; days += 9'973) {
    int64_t y;
    unsigned m, d;
    civil_from_days(days, y, m, d);
    ASSERT_EQ(days_from_civil(y, m, d), days) << y << "-" << m << "-" << d;
  }
}

TEST(TimestampTest, UnixSecondsRoundTripAcrossTheEpoch) {
  // One second before the epoch must land on the previous day at second 86399, which checks the
  // floor division in from_unix.
  const Timestamp before = Timestamp::from_unix(-1, 5);
  EXPECT_EQ(before.days, -1);
  EXPECT_EQ(before.seconds, 86399u);
  EXPECT_EQ(before.nanos, 5u);
  EXPECT_EQ(before.unix_seconds(), -1);
  EXPECT_EQ(before.to_rfc3339(), "1969-12-31T23:59:59.000000005Z");
  EXPECT_EQ(Timestamp::from_unix(1714552200, 0).to_rfc3339(), "2024-05-01T08:30:00Z");
}

TEST(TimestampTest, NowIsAfter2024AndWritable) {
  const Timestamp now = Timestamp::now();
  EXPECT_GT(now.unix_seconds(), 1704067200);
  EXPECT_LT(now.nanos, 1'000'000'000u);
  // Whatever now() returns must read back through the parser.
  EXPECT_TRUE(Timestamp::parse_rfc3339(now.to_rfc3339()).ok());
}

struct WriteCase {
  Timestamp t;
  const char* zulu;
};

TEST(TimestampTest, WritesTheFewestExactFractionDigits) {
  const WriteCase cases[] = {
      {at(1970, 1, 1, 0, 0, 0), "1970-01-01T00:00:00Z"},
      {at(2024, 5, 1, 8, 30, 0), "2024-05-01T08:30:00Z"},
      {at(2024, 5, 1, 8, 30, 0, 500'000'000), "2024-05-01T08:30:00.500Z"},
      {at(2024, 5, 1, 8, 30, 0, 123'456'000), "2024-05-01T08:30:00.123456Z"},
      {at(2024, 5, 1, 8, 30, 0, 1'000), "2024-05-01T08:30:00.000001Z"},
      {at(2024, 5, 1, 8, 30, 0, 123'456'789), "2024-05-01T08:30:00.123456789Z"},
      {at(2024, 5, 1, 8, 30, 0, 10), "2024-05-01T08:30:00.000000010Z"},
      {at(2016, 12, 31, 23, 59, 59, 1'000'000'000), "2016-12-31T23:59:60Z"},
      {at(2016, 12, 31, 23, 59, 59, 1'250'000'000), "2016-12-31T23:59:60.250Z"},
      {at(0, 1, 1, 0, 0, 0), "0000-01-01T00:00:00Z"},
      {at(9999, 12, 31, 23, 59, 59), "9999-12-31T23:59:59Z"},
      {at(10000, 1, 1, 0, 0, 0), "+10000-01-01T00:00:00Z"},
      {at(-1, 1, 1, 0, 0, 0), "-0001-01-01T00:00:00Z"},
      {at(-12345, 6, 7, 0, 0, 0), "-12345-06-07T00:00:00Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.t.to_rfc3339(), c.zulu);
    // The offset form is built from the "Z" form by replacing its last character with "+00:00".
    std::string offset = c.zulu;
    offset.replace(offset.size() - 1, 1, "+00:00");
    EXPECT_EQ(c.t.to_rfc3339_offset(), offset);
  }
}

struct ReadCase {
  const char* text;
  const char* utc;
};

// Each text must parse, and its UTC instant is compared through to_rfc3339. This covers every
// separator, offset and fraction form the reader accepts, including single-digit fields and
// offsets that cross a day or year boundary.
TEST(TimestampTest, ReadsLenientTextAndConvertsToUtc) {
  const ReadCase cases[] = {
      {"2024-05-01T08:30:00Z", "2024-05-01T08:30:00Z"},
      {"2024-05-01 10:30:00+02:00", "2024-05-01T08:30:00Z"},
      {"2024-05-01t10:30:00+0200", "2024-05-01T08:30:00Z"},
      {"2024-05-01T08:30:00z", "2024-05-01T08:30:00Z"},
      {"2024-05-01T08:30:00UTC", "2024-05-01T08:30:00Z"},
      {"2024-05-01T08:30:00uTc", "2024-05-01T08:30:00Z"},
      {"2024-05-01T08:30:00 +00:00", "2024-05-01T08:30:00Z"},
      {"2024-05-01T08:30:00-05:30", "2024-05-01T14:00:00Z"},
      {"2024-05-01T08:30:00\xE2\x88\x92" "01:00", "2024-05-01T09:30:00Z"},
      {"2024-05-01T00:30:00+01:00", "2024-04-30T23:30:00Z"},
      {"2024-12-31T23:30:00-01:00", "2025-01-01T00:30:00Z"},
      {"2024-05-01T08:30:00+00:00", "2024-05-01T08:30:00Z"},
      {"2024-05-01T08:30:00.1Z", "2024-05-01T08:30:00.100Z"},
      {"2024-05-01T08:30:00.000001Z", "2024-05-01T08:30:00.000001Z"},
      {"2024-05-01T08:30:00.123456789123Z", "2024-05-01T08:30:00.123456789Z"},
      {"2024-05-01T08:30:00Z \t\n", "2024-05-01T08:30:00Z"},
      {"2024-5-1T8:30:0Z", "2024-05-01T08:30:00Z"},
      {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00Z"},
      {"2016-12-31T23:59:60Z", "2016-12-31T23:59:60Z"},
      {"2017-01-01T00:59:60.5+01:00", "2016-12-31T23:59:60.500Z"},
      {"+10000-01-01T00:00:00Z", "+10000-01-01T00:00:00Z"},
      {"-0001-01-01T00:00:00Z", "-0001-01-01T00:00:00Z"},
      {"0000-03-01T00:00:00Z", "0000-03-01T00:00:00Z"},
  };
  for (const auto& c : cases) {
    const auto parsed = Timestamp::parse_rfc3339(c.text);
    // The message after << is evaluated only when the assertion fails, so parsed.error() is called
    // only on a failed parse.
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
    EXPECT_EQ(parsed->to_rfc3339(), c.utc) << c.text;
  }
}

// A leap second keeps the second of the day at 86399 and adds one full second to nanos, so 0.25 s
// becomes 1'250'000'000.
TEST(TimestampTest, LeapSecondIsHeldAsExtraNanoseconds) {
  const auto parsed = Timestamp::parse_rfc3339("2016-12-31T23:59:60.25Z");
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(parsed->seconds, 86399u);
  EXPECT_EQ(parsed->nanos, 1'250'000'000u);
}

struct FaultCase {
  std::string text;
  const char* message;
};

// Each text must fail with exactly this message. The cases show which check answers first, for
// example an out-of-range month before trailing junk, and the year limits before and after the
// offset is applied.
TEST(TimestampTest, MalformedTextGetsTheParserReason) {
  const FaultCase cases[] = {
      {"", "premature end of input"},
      {"2024-05-01 10:30:00", "premature end of input"},
      {"2024-05-01", "premature end of input"},
      {"2024-05-01T08:30", "premature end of input"},
      {"2024-05-01T08:30:00+05", "premature end of input"},
      {"2024-05-01T08:30:00+05:3", "premature end of input"},
      {"2024-05-01T08:30:00.", "premature end of input"},
      {"2024-05-01T08:30:00.5", "premature end of input"},
      {"abcd-05-01T08:30:00Z", "input contains invalid characters"},
      {"2024/05/01T08:30:00Z", "input contains invalid characters"},
      {"2024-05-01X08:30:00Z", "input contains invalid characters"},
      {"2024-05-01T08:30:00EST", "input contains invalid characters"},
      {"2024-05-01T08:30:00.Z", "input contains invalid characters"},
      {"2024-05-01T08:30:00+0x:00", "input contains invalid characters"},
      {"20240-05-01T08:30:00Z", "input contains invalid characters"},
      {"2024-05-01T08:30:00Zjunk", "trailing input"},
      {"2024-05-01T08:30:00+02:00 x", "trailing input"},
      {"2024-05-01T08:30:00UTC0", "trailing input"},
      {"2024-13-01T00:00:00Z", "input is out of range"},
      {"2024-00-01T00:00:00Z", "input is out of range"},
      {"2024-05-32T00:00:00Z", "input is out of range"},
      {"2023-02-29T00:00:00Z", "input is out of range"},
      {"2024-04-31T00:00:00Z", "input is out of range"},
      {"2024-05-01T24:00:00Z", "input is out of range"},
      {"2024-05-01T08:60:00Z", "input is out of range"},
      {"2024-05-01T08:30:61Z", "input is out of range"},
      {"2024-05-01T08:30:00+24:00", "input is out of range"},
      {"2024-05-01T08:30:00+05:60", "input is out of range"},
      {"2024-13-01T00:00:00Zjunk", "input is out of range"},
      {"+99999999999-01-01T00:00:00Z", "input is out of range"},
      {"-262144-01-01T00:00:00Z", "input is out of range"},
      {"-262143-01-01T00:00:00+01:00", "no possible date and time matching input"},
      {"+262142-12-31T23:30:00-01:00", "no possible date and time matching input"},
  };
  for (const auto& c : cases) {
    const auto parsed = Timestamp::parse_rfc3339(c.text);
    // parsed-> is evaluated only when ASSERT_FALSE fails, that is when the parse succeeded, so
    // there is a value to print.
    ASSERT_FALSE(parsed.ok()) << c.text << " read as " << parsed->to_rfc3339();
    EXPECT_EQ(parsed.error(), c.message) << c.text;
  }
}

// The defaulted <=> compares days, then seconds, then nanos. So +02:00 local time and the same
// instant in Z compare equal, and one nanosecond later compares greater.
TEST(TimestampTest, OrdersByInstant) {
  const auto a = Timestamp::parse_rfc3339("2024-05-01T10:30:00+02:00");
  const auto b = Timestamp::parse_rfc3339("2024-05-01T08:30:00.000000001Z");
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_LT(*a, *b);
  EXPECT_EQ(*a, *Timestamp::parse_rfc3339("2024-05-01T08:30:00Z"));
}

}  // namespace
}  // namespace quillory
