/*
 * Tests get_today_overview against workspaces written with the activity fixture's put helpers. It
 * covers the record counts, the five newest interactions, today's and overdue reminders, and the
 * stale-person list with its boundary and its order. Each case writes records, changes the clock
 * or zone with set_clock only where the fixture's 00:30Z on 2026-12-14 in UTC+8 will not do, then
 * compares the lists by titles or names. Several cases write one instant with different offsets,
 * to show that ordering follows the instant and not the text.
 */
#include "features/today/today_overview_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "features/interactions/activity_command_fixture.h"
#include "shapes/codec.h"

namespace quillory {
namespace {

using namespace activity_test;

// Works for any view with a `title` field, so it serves both interactions and reminders.
template <class View>
std::vector<std::string> titles(const std::vector<View>& views) {
  std::vector<std::string> out;
  for (const View& view : views) out.push_back(view.title);
  return out;
}

class TodayOverviewCommandTest : public ActivityCommandTest {
 protected:
  // Runs the command again on each call, so records written after one call are seen by the next.
  TodayOverview overview() { return value(get_today_overview(state)); }
  // Builds the JSON by plain concatenation without escaping, so titles, statuses and dates must
  // not contain a quote or a backslash.
  void put_reminder(std::string_view id, std::string_view title, std::string_view status, std::string_view due_at) {
    put("reminder", id,
        std::string(R"({"title":")") + std::string(title) + R"(","reminder_type":"跟进","status":")" +
            std::string(status) + R"(","due_at":")" + std::string(due_at) + "\"}");
  }
  void put_interaction(std::string_view id, std::string_view title, std::string_view occurred_at) {
    put("interaction", id,
        std::string(R"({"title":")") + std::string(title) + R"(","interaction_type":"见面","occurred_at":")" +
            std::string(occurred_at) + "\"}");
  }
};

TEST_F(TodayOverviewCommandTest, AnEmptyWorkspaceHasEveryKeyAtZero) {
  // Compares whole JSON texts. Every key, including the project and chart fields the command never
  // fills, must equal the default.
  EXPECT_EQ(to_json_text(overview()), to_json_text(TodayOverview{}));
}

TEST_F(TodayOverviewCommandTest, CountsTheRecordsAndTheOpenReminders) {
  // The expected counts assume put_people adds two persons and one organization.
  put_people();
  put("tag", kFifth, R"({"name":"t"})");
  put("relationship", kSixth, R"({"relation_type":"朋友"})");
  put_interaction(kSeventh, "i", "2026-12-01T00:00:00Z");
  // Only the two pending reminders are open. The one due 2026-12-01 is also overdue, while
  // 2027-01-01 is neither due today nor overdue.
  put_reminder(kFirst, "open later", "pending", "2027-01-01");
  put_reminder(kSecond, "open overdue", "pending", "2026-12-01");
  put_reminder(kThird, "done", "completed", "2026-12-01");
  put_reminder(kFourth, "ignored", "ignored", "2026-12-14");
  const TodayOverview today = overview();
  EXPECT_EQ(today.person_count, 2);
  EXPECT_EQ(today.organization_count, 1);
  EXPECT_EQ(today.tag_count, 1);
  EXPECT_EQ(today.relationship_count, 1);
  EXPECT_EQ(today.interaction_count, 1);
  // The screen shows this as its reminder count: every reminder still to be done.
  EXPECT_EQ(today.pending_reminder_count, 2);
  EXPECT_EQ(today.overdue_reminder_count, 1);
  EXPECT_EQ(today.today_reminder_count, 0);
}

TEST_F(TodayOverviewCommandTest, RecentInteractionsAreTheFiveNewestByInstant) {
  put_interaction(kFirst, "1", "2026-12-10T00:00:00Z");
  put_interaction(kSecond, "2", "2026-12-14T07:00:00+08:00");  // 2026-12-13T23:00Z
  put_interaction(kThird, "3", "2026-12-13T22:00:00Z");
  put_interaction(kFourth, "4", "2026-12-13T20:00:00-05:00");  // 2026-12-14T01:00Z
  put_interaction(kFifth, "5", "2026-12-01");
  put_interaction(kSixth, "6", "2026-12-13T23:00:00Z");        // same instant as 2
  put_interaction(kSeventh, "7", "");
  // In UTC the order is 4 (12-14T01:00Z), then 2 and 6 (both 12-13T23:00Z, with 2 first by
  // snapshot order), then 3 (22:00Z), then 1 (12-10). Neither the bare 12-01 nor the empty time
  // makes the five.
  EXPECT_EQ(titles(overview().recent_interactions), (std::vector<std::string>{"4", "2", "6", "3", "1"}));
}

// One workspace seen from several zones: a bare date is the start of that local day, so it
// passes timed contacts or falls behind them as the zone changes; ties keep snapshot order.
TEST_F(TodayOverviewCommandTest, RecentBareDatesMoveWithTheZone) {
  put_interaction(kFirst, "1", "2026-12-10T00:00:00Z");
  put_interaction(kSecond, "2", "2026-12-09T20:00:00Z");
  put_interaction(kThird, "3", "2026-12-10");              // 12-09T16:00Z in UTC+8, 12-10T05:00Z in UTC-5
  put_interaction(kFourth, "4", "2026-12-09T16:00:00Z");   // ties with 3 in UTC+8
  put_interaction(kFifth, "5", "2026-12-09");
  put_interaction(kSixth, "6", "2026-12-08T00:00:00Z");
  put_interaction(kSeventh, "7", "2026-12-10T00:00:00Z");  // ties with 1
  struct Case {
    int32_t zone;
    std::vector<std::string> titles;
  };
  // In UTC+8, 3 falls at 12-09T16:00Z, ties with 4 and trails 2. In UTC−5 it falls at 12-10T05:00Z
  // and leads. In UTC it ties with 1 and 7 at midnight and keeps its snapshot place between them.
  // The last row repeats the first, so an ordering left over from an earlier zone fails.
  const Case cases[] = {
      {kEast8, {"1", "7", "2", "3", "4"}},
      {kWest5, {"3", "1", "7", "2", "4"}},
      {0, {"1", "3", "7", "2", "4"}},
      {kEast8, {"1", "7", "2", "3", "4"}},
  };
  for (const Case& c : cases) {
    // The instant stays the same in every case; only the zone changes.
    set_clock("2026-12-14T00:30:00Z", c.zone);
    EXPECT_EQ(titles(overview().recent_interactions), c.titles) << c.zone;
  }
}

TEST_F(TodayOverviewCommandTest, TodayAndOverdueRemindersOnTheLocalDay) {
  // 08:30 on 2026-12-14 in UTC+8.
  put_reminder(kFirst, "earlier today", "pending", "2026-12-14T07:00:00+08:00");  // 2026-12-13T23:00Z
  put_reminder(kSecond, "later today", "pending", "2026-12-14T10:00:00Z");        // 18:00 local
  put_reminder(kThird, "completed today", "completed", "2026-12-14T09:00:00+08:00");
  put_reminder(kFourth, "yesterday", "pending", "2026-12-13T10:00:00+08:00");
  put_reminder(kFifth, "tomorrow", "pending", "2026-12-15");
  put_reminder(kSixth, "today bare", "pending", "2026-12-14");
  const TodayOverview today = overview();
  // "today bare" (12-13T16:00Z) sorts before "earlier today" (23:00Z) by instant. The completed
  // reminder is in neither list.
  EXPECT_EQ(titles(today.today_reminders), (std::vector<std::string>{"today bare", "earlier today", "later today"}));
  // At 08:30 local, anything due earlier on the local day is already overdue, so two reminders
  // appear in both lists. "later today" (18:00 local) is not overdue yet.
  EXPECT_EQ(titles(today.overdue_reminders), (std::vector<std::string>{"yesterday", "today bare", "earlier today"}));
  EXPECT_EQ(today.today_reminder_count, 3);
  EXPECT_EQ(today.overdue_reminder_count, 3);

  // The same records seen from UTC−5, where it is 19:30 on 2026-12-13.
  set_clock("2026-12-14T00:30:00Z", kWest5);
  const TodayOverview west = overview();
  // In UTC−5, "earlier today" falls at 18:00 on 12-13, so it is due today and already past.
  // "yesterday" falls on 12-12 and is overdue. "today bare" and "later today" now lie on the next
  // local day.
  EXPECT_EQ(titles(west.today_reminders), (std::vector<std::string>{"earlier today"}));
  EXPECT_EQ(titles(west.overdue_reminders), (std::vector<std::string>{"yesterday", "earlier today"}));
}

std::vector<std::string> names(const std::vector<PersonSummary>& persons) {
  std::vector<std::string> out;
  for (const PersonSummary& person : persons) out.push_back(person.name);
  return out;
}

// A person with an id of their own (the n-th) and the given fields.
std::string person_id(int n) {
  char id[37];
  // Writes n in hex into two places of a 36-character id shaped like a UUID. n=10 gives
  // 00000a00-0000-4000-8000-00000000000a, and ids stay distinct and fixed-length only for n below
  // 256.
  std::snprintf(id, sizeof id, "0000%02x00-0000-4000-8000-0000000000%02x", n, n);
  return id;
}

// Now is 2026-12-14T00:30:00Z; sixty days earlier is 2026-10-15T00:30:00Z.
TEST_F(TodayOverviewCommandTest, StaleBoundaryTable) {
  struct Case {
    std::string_view last_contact;  // JSON value of the field; "" for none
    bool stale;
  };
  // The 01:29:59+08:00 case is 10-14T17:29:59Z, past the boundary, even though its text sorts
  // after 00:30:00Z. An empty value, an unreadable value, a number or a missing field all count as
  // no contact, which is stale.
  const Case cases[] = {
      {R"("2026-10-15T00:30:00Z")", false},           // exactly sixty days
      {R"("2026-10-15T00:29:59Z")", true},            // one second past
      {R"("2026-10-15T00:29:59.999Z")", true},
      {R"("2026-10-15T08:30:00+08:00")", false},      // the same instant written in UTC+8
      {R"("2026-10-15T08:29:59+08:00")", true},
      {R"("2026-10-15T01:29:59+08:00")", true},       // byte order would call this recent
      {R"("2026-10-15T23:30:00Z")", false},           // 59 days and 1 hour
      {R"("2026-10-15")", true},                      // local midnight, UTC+8: 16:00Z the day before
      {R"("")", true},
      {R"("someday")", true},
      {"5", true},
      {"", true},
  };
  int n = 1;
  for (const Case& c : cases) {
    // An empty entry leaves the field out entirely. Any other entry is pasted in as raw JSON, so 5
    // is written as a number.
    const std::string fields = c.last_contact.empty()
                                   ? R"({"name":")" + std::to_string(n) + "\"}"
                                   : R"({"name":")" + std::to_string(n) + R"(","last_contact_at":)" +
                                         std::string(c.last_contact) + "}";
    // Each person is named by its index in the table, which is what the check below looks for.
    put("person", person_id(n), fields);
    ++n;
  }
  const std::vector<std::string> stale = names(overview().stale_persons);
  n = 1;
  for (const Case& c : cases) {
    // Looks the name up rather than its position, because this test checks membership, not order.
    const bool listed = std::find(stale.begin(), stale.end(), std::to_string(n)) != stale.end();
    EXPECT_EQ(listed, c.stale) << c.last_contact;
    ++n;
  }
}

TEST_F(TodayOverviewCommandTest, AContactLoggedSinceMakesAPersonCurrent) {
  put("person", person_id(1), R"({"name":"logged","last_contact_at":"2026-01-01T00:00:00Z"})");
  put("person", person_id(2), R"({"name":"silent","last_contact_at":"2026-01-01T00:00:00Z"})");
  // Both people have a stored contact far beyond sixty days. Only person 1 appears in an
  // interaction at 12-13T23:00Z, which makes that person's derived contact recent.
  put("interaction", kFirst,
      R"({"title":"t","interaction_type":"t","occurred_at":"2026-12-14T07:00:00+08:00","people":[{"person_id":")" +
          person_id(1) + R"("}]})");
  const TodayOverview today = overview();
  EXPECT_EQ(names(today.stale_persons), (std::vector<std::string>{"silent"}));
}

TEST_F(TodayOverviewCommandTest, StalePersonsOrder) {
  // "starred" leads despite importance 1. Within importance 5, the people never contacted come
  // first by name, then the older instant: "c older" at 2025-12-31T23:00Z beats "b old", though
  // its text sorts later. "low" comes last on importance.
  put("person", person_id(1), R"({"name":"b old","importance":5,"last_contact_at":"2026-01-01T00:00:00Z"})");
  put("person", person_id(2), R"({"name":"starred","is_starred":true,"importance":1})");
  put("person", person_id(3), R"({"name":"a never","importance":5})");
  put("person", person_id(4), R"({"name":"c older","importance":5,"last_contact_at":"2026-01-01T07:00:00+08:00"})");
  put("person", person_id(5), R"({"name":"a never too","importance":5})");
  put("person", person_id(6), R"({"name":"low","importance":2})");
  const TodayOverview today = overview();
  EXPECT_EQ(names(today.stale_persons),
            (std::vector<std::string>{"starred", "a never", "a never too", "c older", "b old", "low"}));
  ASSERT_EQ(today.stale_persons.size(), 6u);
  // The stored contact text is returned verbatim, offset included; only the ordering goes by its
  // instant.
  EXPECT_EQ(today.stale_persons[3].last_contact_at, "2026-01-01T07:00:00+08:00");
}

TEST_F(TodayOverviewCommandTest, StalePersonsShowTheirOrganizationAndTags) {
  // A person with no contact at all is stale, so this one is listed, with the organization and tag
  // resolved from its ids.
  put("organization", kAcme, R"({"name":"Acme"})");
  put("tag", kFirst, R"({"name":"friend","color":"#fff"})");
  put("person", person_id(1), R"({"name":"p","organization_id":")" + std::string(kAcme) + R"(","tag_ids":[")" +
                                   std::string(kFirst) + R"("]})");
  const TodayOverview today = overview();
  ASSERT_EQ(today.stale_persons.size(), 1u);
  ASSERT_TRUE(today.stale_persons[0].organization.has_value());
  EXPECT_EQ(today.stale_persons[0].organization->name, "Acme");
  ASSERT_EQ(today.stale_persons[0].tags.size(), 1u);
  EXPECT_EQ(today.stale_persons[0].tags[0].name, "friend");
}

}  // namespace
}  // namespace quillory
