/*
 * Checks local dates, day starts and time ordering against hand-worked instants in fixed offsets
 * and tz database zones, including clock changes, mixed-text sorting and the test override. Each
 * test builds a LocalTime from a chosen clock reading and zone, so results depend on the machine's
 * clock only in the final check.
 */
#include "records/local_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quillory {
namespace {

// Both helpers call value() directly, so every text and zone name passed to them must be one the
// test expects to be valid.
Timestamp at(std::string_view text) { return Timestamp::parse_rfc3339(text).value(); }

LocalZone zone(std::string_view id) { return LocalZone::named(id).value(); }

constexpr int32_t kEast8 = 8 * 3600;
constexpr int32_t kWest5 = -5 * 3600;

TEST(LocalTimeTest, LocalDateTable) {
  struct Case {
    int32_t offset;
    std::string_view instant;
    std::string_view date;
  };
  const Case cases[] = {
      // 07:00 in UTC+8 is that day, although it is still the day before in UTC.
      {kEast8, "2026-12-13T23:00:00Z", "2026-12-14"},
      {kEast8, "2026-12-13T15:59:59Z", "2026-12-13"},
      {kEast8, "2026-12-13T16:00:00Z", "2026-12-14"},
      // Evening in UTC−5 is still that day while UTC has moved on.
      {kWest5, "2026-12-14T04:59:59Z", "2026-12-13"},
      {kWest5, "2026-12-14T05:00:00Z", "2026-12-14"},
      {0, "2026-12-13T23:59:59.999Z", "2026-12-13"},
      {0, "1969-12-31T23:59:59Z", "1969-12-31"},
  };
  // 2026-12-13T15:59:59Z plus eight hours is 23:59:59 on the 13th, and one second later is
  // midnight on the 14th. The 1969 row checks that a negative second count still floors to the day
  // before the epoch.
  for (const Case& c : cases) {
    const LocalTime local(at(c.instant), LocalZone::fixed(c.offset));
    EXPECT_EQ(local.today(), c.date) << c.instant << " at " << c.offset;
  }
}

TEST(LocalTimeTest, NamedZonesFollowTheirRules) {
  const LocalTime new_york(at("2026-07-01T03:30:00Z"), zone("America/New_York"));
  EXPECT_EQ(new_york.today(), "2026-06-30");  // 23:30 EDT, UTC−4 in summer
  EXPECT_EQ(new_york.zone().offset_text_at(new_york.now()), "-04:00");
  EXPECT_EQ(new_york.local_date(at("2026-01-01T04:30:00Z")), "2025-12-31");  // UTC−5 in winter
  EXPECT_EQ(zone("Asia/Shanghai").offset_text_at(at("2026-01-01T00:00:00Z")), "+08:00");
  EXPECT_EQ(zone("GMT+05:30").offset_text_at(at("2026-01-01T00:00:00Z")), "+05:30");
  // Unknown names and the empty name come back as none, not as a UTC zone.
  EXPECT_FALSE(LocalZone::named("Nowhere/Special").has_value());
  EXPECT_FALSE(LocalZone::named("").has_value());
}

TEST(LocalTimeTest, BareDateIsTheStartOfTheLocalDay) {
  const LocalTime east(at("2026-12-14T00:00:00Z"), LocalZone::fixed(kEast8));
  EXPECT_EQ(east.instant_of("2026-12-14"), at("2026-12-13T16:00:00Z"));
  EXPECT_EQ(east.start_of_next_day("2026-12-14"), at("2026-12-14T16:00:00Z"));
  const LocalTime west(at("2026-12-14T00:00:00Z"), LocalZone::fixed(kWest5));
  EXPECT_EQ(west.instant_of("2026-12-14"), at("2026-12-14T05:00:00Z"));
  EXPECT_EQ(west.start_of_next_day("2026-12-31"), at("2027-01-01T05:00:00Z"));
  EXPECT_EQ(west.start_of_next_day("2028-02-28"), at("2028-02-29T05:00:00Z"));
  // Not a calendar day, or not a bare date: no day at all.
  for (std::string_view text : {"2026-02-30", "2026-13-01", "2026-1-01", "２０２６-01-01", "2026-12-14 ", ""}) {
    // Each text fails for its own reason: an impossible day, month 13, a one-digit month,
    // full-width digits longer than ten bytes, a trailing space, and emptiness.
    EXPECT_FALSE(east.start_of_day(text).has_value()) << text;
    EXPECT_FALSE(is_bare_date(text)) << text;
  }
}

TEST(LocalTimeTest, DaysAroundClockChanges) {
  // São Paulo skipped from 00:00 to 01:00 on 2018-11-04: the day began at the jump.
  const LocalTime sao_paulo(at("2018-11-04T12:00:00Z"), zone("America/Sao_Paulo"));
  // Local midnight on 2018-11-04 does not exist there, so the day starts at 03:00Z, which reads
  // 01:00 local after the jump.
  EXPECT_EQ(sao_paulo.start_of_day("2018-11-04"), at("2018-11-04T03:00:00Z"));
  EXPECT_EQ(sao_paulo.start_of_day("2018-11-03"), at("2018-11-03T03:00:00Z"));
  // Havana turned 01:00 back to 00:00 on 2023-11-05: the day began at the first midnight.
  const LocalTime havana(at("2023-11-05T12:00:00Z"), zone("America/Havana"));
  // Local midnight happens twice, at 04:00Z under -04:00 and at 05:00Z under -05:00; the earlier
  // one is chosen.
  EXPECT_EQ(havana.start_of_day("2023-11-05"), at("2023-11-05T04:00:00Z"));
  // New York's changes happen at 02:00 and leave midnight alone.
  const LocalTime new_york(at("2026-03-08T12:00:00Z"), zone("America/New_York"));
  EXPECT_EQ(new_york.start_of_day("2026-03-08"), at("2026-03-08T05:00:00Z"));
  // The day of the spring change is 23 hours long.
  EXPECT_EQ(new_york.start_of_next_day("2026-03-08"), at("2026-03-09T04:00:00Z"));
}

TEST(LocalTimeTest, InstantsOfTexts) {
  const LocalTime local(at("2026-12-14T00:00:00Z"), LocalZone::fixed(kEast8));
  EXPECT_EQ(local.instant_of("2026-12-14T07:00:00+08:00"), at("2026-12-13T23:00:00Z"));
  EXPECT_EQ(local.instant_of("2026-12-14T07:00:00.25Z"), at("2026-12-14T07:00:00.25Z"));
  EXPECT_EQ(local.local_date_of("2026-12-14T07:00:00+08:00"), "2026-12-14");
  EXPECT_EQ(local.local_date_of("2026-12-14"), "2026-12-14");
  // A time without seconds, a word, the empty text and hour 25 all name no instant.
  for (std::string_view text : {"2026-12-14T07:00", "tomorrow", "", "2026-12-14T25:00:00Z"}) {
    EXPECT_FALSE(local.instant_of(text).has_value()) << text;
    EXPECT_FALSE(local.local_date_of(text).has_value()) << text;
  }
}

TEST(LocalTimeTest, CompareTable) {
  const LocalTime local(at("2026-12-14T00:00:00Z"), LocalZone::fixed(kEast8));
  struct Case {
    std::string_view a;
    std::string_view b;
    std::weak_ordering order;
  };
  const Case cases[] = {
      // Byte order says the opposite; the instants decide.
      {"2026-12-14T07:00:00+08:00", "2026-12-14T00:00:00Z", std::weak_ordering::less},
      {"2026-12-14T08:00:00+08:00", "2026-12-14T00:00:00Z", std::weak_ordering::equivalent},
      {"2026-12-14T00:00:00.5Z", "2026-12-14T00:00:00.25Z", std::weak_ordering::greater},
      // A bare date is local midnight: 16:00 UTC of the day before.
      {"2026-12-14", "2026-12-13T16:00:00Z", std::weak_ordering::equivalent},
      {"2026-12-14", "2026-12-13T20:00:00Z", std::weak_ordering::less},
      // No time on either side: bytes.
      {"abc", "abd", std::weak_ordering::less},
      {"2026-12-14T07:00", "2026-12-14T07:00", std::weak_ordering::equivalent},
      // One side a time: the other text against the time's UTC text.
      {"2026-12-14T07:00", "2026-12-14T07:00:00+08:00", std::weak_ordering::greater},
      {"2026-12-13T23", "2026-12-14T07:00:00+08:00", std::weak_ordering::less},
  };
  // Keys for the mixed rows: 2026-12-14T07:00 is greater than the key
  // 2026-12-13T23:00:00.000000000+00:00 by its day digit, while 2026-12-13T23 is a prefix of that
  // key and so is less.
  for (const Case& c : cases) {
    EXPECT_EQ(local.compare(c.a, c.b), c.order) << c.a << " vs " << c.b;
  }
}

TEST(LocalTimeTest, OrderKeySortsMixedTextsSoundly) {
  const LocalTime local(at("2026-12-14T00:00:00Z"), LocalZone::fixed(kEast8));
  std::vector<std::string> texts = {"2026-12-14T07:00:00+08:00", "2026-12-14T05:00:00Z", "2026-12-14T01",
                                    "2026-12-14",           "9999-12-31T23:00:00-05:00", "",
                                    "2026-12-13T23:00:00Z", "-0001-01-01T00:00:00Z"};
  // stable_sort keeps input order among equal keys, so 07:00+08:00 stays ahead of 23:00Z, since
  // both are 2026-12-13T23:00Z.
  std::stable_sort(texts.begin(), texts.end(), [&](const std::string& a, const std::string& b) {
    return local.order_key(a) < local.order_key(b);
  });
  // The expected order is the empty key, then the '\0'-led key of year -1, then the bare date at
  // 2026-12-13T16:00Z, then the two equal instants. Next comes 2026-12-14T01, which bytes place
  // before 05:00Z, and last 9999-12-31T23:00-05:00, which is 10000-01-01T04:00Z and gets a
  // '\xff'-led key.
  const std::vector<std::string> expected = {
      "", "-0001-01-01T00:00:00Z", "2026-12-14", "2026-12-14T07:00:00+08:00", "2026-12-13T23:00:00Z",
      "2026-12-14T01", "2026-12-14T05:00:00Z", "9999-12-31T23:00:00-05:00"};
  EXPECT_EQ(texts, expected);
}

TEST(LocalTimeTest, BeforeNow) {
  const LocalTime local(at("2024-05-01T09:30:00Z"), LocalZone::fixed(kWest5));
  // 17:29:59+08:00 is 09:29:59Z, one second before now; 17:30:00+08:00 is now itself and so is not
  // before it.
  EXPECT_TRUE(local.is_before_now("2024-05-01T17:29:59+08:00"));
  EXPECT_FALSE(local.is_before_now("2024-05-01T17:30:00+08:00"));
  EXPECT_TRUE(local.is_before_now("2024-05-01T09:30"));   // text rule against the UTC text
  EXPECT_FALSE(local.is_before_now("2024-05-01T09:31"));
  EXPECT_TRUE(local.is_before_now("2024-05-01"));         // 05:00 UTC in UTC−5
  EXPECT_FALSE(local.is_before_now("2024-05-02"));
  EXPECT_FALSE(local.is_before_now(""));
  // someday names no time, and its first byte sorts after the digit 2.
  EXPECT_FALSE(local.is_before_now("someday"));
}

TEST(LocalTimeTest, ScopedOverrideChoosesClockAndZone) {
  const Timestamp chosen = at("2026-12-13T23:00:00Z");
  {
    ScopedLocalTime scope(chosen, LocalZone::fixed(kEast8));
    const LocalTime current = LocalTime::current();
    EXPECT_EQ(current.now(), chosen);
    EXPECT_EQ(current.today(), "2026-12-14");
    {
      // The inner override replaces the outer one, and in -05:00 the same instant is still
      // 2026-12-13.
      ScopedLocalTime inner(chosen, LocalZone::fixed(kWest5));
      EXPECT_EQ(LocalTime::current().today(), "2026-12-13");
    }
    EXPECT_EQ(LocalTime::current().today(), "2026-12-14");
  }
  // With every scope gone, current() reads the running clock instead of the chosen instant.
  EXPECT_NE(LocalTime::current().now(), chosen);
}

}  // namespace
}  // namespace quillory
