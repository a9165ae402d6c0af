/*
 * Tests the interaction commands against a fixture that stores raw records with put, sets the
 * clock and zone, and reads fields back from storage. The list tests trace the newest-first order
 * by instant, paging as slices of one ordered list, bare dates that move with the zone, date
 * ranges and the query filters. The write tests check what create and update store, that
 * participants' records are left alone, the not-found and delete errors, and a create that is
 * queued while writes are refused.
 */
#include "features/interactions/interaction_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "features/interactions/activity_command_fixture.h"

namespace quillory {
namespace {

using namespace activity_test;

// Decodes the JSON text into a query the same way a command's input would be decoded.
InteractionQuery query(std::string_view json_text) { return testing::decoded<InteractionQuery>(json_text); }

std::vector<std::string> titles(const Page<InteractionView>& page) {
  std::vector<std::string> out;
  for (const InteractionView& view : page.items) out.push_back(view.title);
  return out;
}

InteractionPayload payload(std::string_view json_text) { return testing::decoded<InteractionPayload>(json_text); }

class InteractionCommandsTest : public ActivityCommandTest {
 protected:
  // The body is assembled by plain concatenation, so `title` and `occurred_at` must hold no
  // quotes, and `more` is inserted before the closing brace and must begin with a comma.
  void put_interaction(std::string_view id, std::string_view title, std::string_view occurred_at,
                       std::string_view more = "") {
    put("interaction", id,
        std::string(R"({"title":")") + std::string(title) + R"(","interaction_type":"见面","occurred_at":")" +
            std::string(occurred_at) + "\"" + std::string(more) + "}");
  }
  // value() unwraps a successful Result.
  Page<InteractionView> list(std::string_view json_text) { return value(list_interactions(query(json_text), state)); }
};

// Snapshot order is the UUID order; the list shows the newest contact first, by the
// instant each text names, before it pages.
TEST_F(InteractionCommandsTest, ListIsNewestFirstByInstantBeforePaging) {
  put_interaction(kFirst, "a", "2026-12-13T09:00:00Z");
  put_interaction(kSecond, "b", "2026-12-14T07:00:00+08:00");  // 2026-12-13T23:00Z
  put_interaction(kThird, "c", "2026-12-13T20:00:00-05:00");   // 2026-12-14T01:00Z
  put_interaction(kFourth, "d", "2026-12-13T23:00:00Z");       // same instant as b
  put_interaction(kFifth, "e", "2026-12-12");                  // local midnight, UTC+8
  put("interaction", kSixth, R"({"title":"f"})");             // no time at all
  // Trace: c is at 12-14T01:00Z, b and d tie at 12-13T23:00Z and keep snapshot order, a is at
  // 09:00Z, e falls at 12-11T16:00Z, and f has no time and comes last.
  const Page<InteractionView> all = list("{}");
  EXPECT_EQ(titles(all), (std::vector<std::string>{"c", "b", "d", "a", "e", "f"}));
  EXPECT_EQ(all.total, 6);
  // With no limit given, the page reports the default of 50.
  EXPECT_EQ(all.limit, 50);
  EXPECT_EQ(all.offset, 0);

  // Skipping one item and taking two lands on b and d, the two records that share an instant.
  const Page<InteractionView> window = list(R"({"limit":2,"offset":1})");
  EXPECT_EQ(titles(window), (std::vector<std::string>{"b", "d"}));
  EXPECT_EQ(window.total, 6);
  EXPECT_EQ(titles(list(R"({"limit":500})")).size(), 6u);
  // A limit of 500 is reported back as 200.
  EXPECT_EQ(list(R"({"limit":500})").limit, 200);
  EXPECT_TRUE(list(R"({"offset":6})").items.empty());
  // A limit of 0 yields an empty page.
  EXPECT_TRUE(list(R"({"limit":0})").items.empty());
}

// Every window is the same slice of the one ordered list, views and links included: ties
// keep snapshot order across a window's edge, and links to records that are gone drop out.
TEST_F(InteractionCommandsTest, WindowsAreSlicesOfTheWholeList) {
  put_people();
  const std::string links = R"(,"people":[{"person_id":")" + std::string(kAda) + R"("},{"person_id":")" +
                            std::string(kGone) + R"("}],"organization_ids":[")" + std::string(kAcme) +
                            R"(",")" + std::string(kGone) + "\"]";
  // a and c carry both a live and a gone person and organization, so each view keeps one of each.
  put_interaction(kFirst, "a", "2026-12-13T09:00:00Z", links);
  put_interaction(kSecond, "b", "2026-12-13T09:00:00Z");
  put_interaction(kThird, "c", "2026-12-13T17:00:00+08:00", links);  // the same instant again
  // In UTC+8 this bare date starts at 12-13T16:00Z, which is later than 09:00Z, so d leads the
  // list.
  put_interaction(kFourth, "d", "2026-12-14");
  put("interaction", kFifth, R"({"title":"e"})");
  const Page<InteractionView> all = list(R"({"limit":200})");
  // a, b and c share one instant and keep snapshot order, and e has no time and comes last.
  ASSERT_EQ(titles(all), (std::vector<std::string>{"d", "a", "b", "c", "e"}));
  ASSERT_EQ(all.items[0].persons.size(), 0u);
  ASSERT_EQ(all.items[1].persons.size(), 1u);
  ASSERT_EQ(all.items[1].organizations.size(), 1u);
  struct Case {
    int64_t limit;
    int64_t offset;
  };
  // The cases include windows that split the three-way tie, a limit of 0 and an offset past the
  // end.
  const Case cases[] = {{1, 0}, {2, 1}, {2, 3}, {3, 4}, {5, 0}, {1, 5}, {0, 2}, {9, 9}};
  for (const Case& c : cases) {
    const Page<InteractionView> window =
        list("{\"limit\":" + std::to_string(c.limit) + ",\"offset\":" + std::to_string(c.offset) + "}");
    // The expected slice clamps both the offset and offset + limit to the list size; for {9, 9}
    // both clamp to 5, so the slice is empty.
    const size_t begin = std::min<size_t>(static_cast<size_t>(c.offset), all.items.size());
    const size_t end = std::min<size_t>(begin + static_cast<size_t>(c.limit), all.items.size());
    const std::vector<InteractionView> expected(all.items.begin() + static_cast<std::ptrdiff_t>(begin),
                                                all.items.begin() + static_cast<std::ptrdiff_t>(end));
    EXPECT_EQ(window.items, expected) << c.limit << " " << c.offset;
    EXPECT_EQ(window.total, 5);
    // The page echoes the requested limit and offset even when the window is empty.
    EXPECT_EQ(window.limit, c.limit);
    EXPECT_EQ(window.offset, c.offset);
  }
}

// One workspace listed from several zones: a bare date is the start of that local day, so
// it moves among the timed contacts as the zone changes; ties keep snapshot order.
TEST_F(InteractionCommandsTest, BareDatesMoveWithTheZone) {
  put_interaction(kFirst, "1", "2026-12-10T00:00:00Z");
  put_interaction(kSecond, "2", "2026-12-10");  // 12-09T16:00Z in UTC+8, 12-10T05:00Z in UTC-5
  put_interaction(kThird, "3", "2026-12-09T16:00:00Z");
  put_interaction(kFourth, "4", "2026-12-09");
  // Record 5 has no time and stays last in every zone.
  put("interaction", kFifth, R"({"title":"5"})");
  put_interaction(kSixth, "6", "2026-12-10T00:00:00Z");
  struct Case {
    int32_t zone;
    std::vector<std::string> titles;
  };
  // In UTC+8, 2 ties with 3 at 12-09T16:00Z and comes first by snapshot position. In UTC-5, 2
  // falls at 12-10T05:00Z and leads. In UTC, 2 ties with 1 and 6 at 12-10T00:00Z and sits between
  // them. The last row repeats UTC+8 to show that an earlier zone leaves no trace in the cached
  // order.
  const Case cases[] = {
      {kEast8, {"1", "6", "2", "3", "4", "5"}},
      {kWest5, {"2", "1", "6", "3", "4", "5"}},
      {0, {"1", "2", "6", "3", "4", "5"}},
      {kEast8, {"1", "6", "2", "3", "4", "5"}},
  };
  for (const Case& c : cases) {
    // The clock's instant stays fixed, and only the zone changes between cases.
    set_clock("2026-12-14T00:30:00Z", c.zone);
    EXPECT_EQ(titles(list("{}")), c.titles) << c.zone;
    // The window must equal positions 1 and 2 of the full list for each zone.
    EXPECT_EQ(titles(list(R"({"limit":2,"offset":1})")),
              std::vector<std::string>(c.titles.begin() + 1, c.titles.begin() + 3))
        << c.zone;
  }
}

TEST_F(InteractionCommandsTest, DateRangeTable) {
  // The computer is at UTC+8: 2026-12-14 runs from 2026-12-13T16:00Z to 2026-12-14T16:00Z.
  put_interaction(kFirst, "before", "2026-12-13T15:59:59Z");
  put_interaction(kSecond, "first moment", "2026-12-14T00:00:00+08:00");
  put_interaction(kThird, "morning", "2026-12-14T07:00:00+08:00");
  // Half a second before the next local day starts, this is still inside 12-14.
  put_interaction(kFourth, "last moment", "2026-12-14T15:59:59.5Z");
  put_interaction(kFifth, "next day", "2026-12-14T16:00:00Z");
  put("interaction", kSixth, R"({"title":"undated"})");
  struct Case {
    std::string_view query;
    std::vector<std::string> titles;
  };
  // In the fourth row, both ends are inclusive instants: morning at 12-13T23:00Z is kept, first
  // moment at 16:00Z is too early, and last moment at 12-14T15:59:59.5Z is too late. In the fifth
  // row, the upper end is exactly first moment's instant, and it is kept.
  const Case cases[] = {
      // A bare day is that whole local day.
      {R"({"date_from":"2026-12-14","date_to":"2026-12-14"})", {"last moment", "morning", "first moment"}},
      {R"({"date_to":"2026-12-13"})", {"before", "undated"}},
      {R"({"date_from":"2026-12-15"})", {"next day"}},
      // Times compare as instants, whatever their offsets.
      {R"({"date_from":"2026-12-13T23:00:00Z","date_to":"2026-12-14T00:00:00+00:00"})", {"morning"}},
      {R"({"date_to":"2026-12-14T00:00:00+08:00"})", {"first moment", "before", "undated"}},
      // No time on the record: dropped by a lower end, kept by an upper one.
      {R"({"date_from":""})", {"next day", "last moment", "morning", "first moment", "before", "undated"}},
  };
  for (const Case& c : cases) EXPECT_EQ(titles(list(c.query)), c.titles) << c.query;
}

TEST_F(InteractionCommandsTest, FilterTable) {
  put_people();
  // An upper-case spelling of a stored UUID, which the person filter still resolves to Ada's
  // number.
  const std::string ada_upper = "0F8FAD5B-D9CB-469F-A165-70867728950E";
  put_interaction(kFirst, "Lunch with Li", "2026-12-01T00:00:00Z",
                  R"(,"people":[{"person_id":")" + ada_upper + R"("}],"project_ids":[")" + std::string(kPlan) + "\"]");
  // Here project_ids is a single string rather than a list, and the person named is gone.
  put("interaction", kSecond,
      R"({"title":"team lunch","interaction_type":"电话","occurred_at":"2026-12-02T00:00:00Z",)"
      R"("people":[{"person_id":")" + std::string(kGone) + R"("}],"project_ids":")" + std::string(kPlan) +
          ", " + std::string(kAcme) + "\"}");
  put_interaction(kThird, "call", "2026-12-03T00:00:00Z", R"(,"summary":"lunch")");
  struct Case {
    std::string query;
    std::vector<std::string> titles;
  };
  // q is matched case-insensitively against the title alone; call holds "lunch" only in its
  // summary and is not found.
  const Case cases[] = {
      {R"({"q":"LUNCH"})", {"team lunch", "Lunch with Li"}},
      {R"({"q":""})", {"call", "team lunch", "Lunch with Li"}},
      {"{\"person_id\":" + std::to_string(number(kAda)) + "}", {"Lunch with Li"}},
      // A person who is gone still finds their old interactions.
      {"{\"person_id\":" + std::to_string(number(kGone)) + "}", {"team lunch"}},
      // Only the list form of project_ids is searched.
      {"{\"project_id\":" + std::to_string(number(kPlan)) + "}", {"Lunch with Li"}},
      {"{\"project_id\":" + std::to_string(number(kGone)) + "}", {}},
      {R"({"interaction_type":"电话"})", {"team lunch"}},
  };
  for (const Case& c : cases) EXPECT_EQ(titles(list(c.query)), c.titles) << c.query;
}

TEST_F(InteractionCommandsTest, CreateStoresThePayloadAndLinksThatExist) {
  // The clock is at 00:30:00.25Z in UTC+8, and the stored times come out in UTC with milliseconds.
  put_people();
  set_clock("2026-12-14T00:30:00.25Z", kEast8);
  const std::string ada = std::to_string(number(kAda));
  const MutationResult<InteractionView> created = value(create_interaction(
      payload(R"({"title":"","interaction_type":"饭局","occurred_at":"2026-12-14T08:00:00+08:00","mood":"",)"
              R"("person_ids":[)" + ada + "," + ada + R"(,999],"organization_ids":[)" +
              std::to_string(number(kAcme)) + R"(,)" + ada + R"(]})"),
      state));
  ASSERT_TRUE(created.data.has_value());
  const InteractionView& view = *created.data;
  EXPECT_EQ(created.persistence, Persistence::Committed);
  EXPECT_EQ(view.title, "");
  EXPECT_EQ(view.occurred_at, "2026-12-14T08:00:00+08:00");
  EXPECT_EQ(view.mood, std::nullopt);  // stored as "", shown as null
  // Both Ada numbers are kept, and 999 is dropped.
  EXPECT_EQ(view.persons, (std::vector<PersonBrief>{{number(kAda), "Ada", "preset:cartoon-3"},
                                                    {number(kAda), "Ada", "preset:cartoon-3"}}));
  // Ada's number in organization_ids names no organization, so only Acme remains.
  EXPECT_EQ(view.organizations, (std::vector<NamedRef>{{number(kAcme), "Acme"}}));
  EXPECT_TRUE(view.projects.empty());
  EXPECT_EQ(view.created_at, "2026-12-14T00:30:00.250+00:00");
  EXPECT_EQ(view.updated_at, "2026-12-14T00:30:00.250+00:00");

  const Page<InteractionView> listed = list("{}");
  ASSERT_EQ(listed.items.size(), 1u);
  EXPECT_EQ(listed.items[0], view);
  // Re-reads storage to check the written fields rather than the returned view.
  const IndexedSnapshot snapshot = records();
  const EntityDocument* stored_record = snapshot.find(EntityType::Interaction, view.id);
  ASSERT_NE(stored_record, nullptr);
  const std::string uuid = stored_record->envelope.id.to_string();
  EXPECT_EQ(stored_field(EntityType::Interaction, uuid, "people"),
            R"([{"person_id":")" + std::string(kAda) + R"("},{"person_id":")" + std::string(kAda) + R"("}])");
  EXPECT_EQ(stored_field(EntityType::Interaction, uuid, "organization_ids"), R"([")" + std::string(kAcme) + R"("])");
  // Omitted optional fields are left unwritten on create.
  EXPECT_EQ(stored_field(EntityType::Interaction, uuid, "project_ids"), "absent");
  EXPECT_EQ(stored_field(EntityType::Interaction, uuid, "summary"), "absent");
  EXPECT_EQ(stored_field(EntityType::Interaction, uuid, "mood"), R"("")");
  EXPECT_EQ(stored(EntityType::Interaction, uuid).document.envelope.updated_at, at("2026-12-14T00:30:00.25Z"));
  // The participants' records are not touched.
  EXPECT_EQ(stored_field(EntityType::Person, kAda, "last_contact_at"), "absent");
  EXPECT_EQ(stored(EntityType::Person, kAda).version.revision, 1u);
}

TEST_F(InteractionCommandsTest, UpdateReplacesTheFieldsAndKeepsCreation) {
  put_people();
  // The stored record holds every optional field, an unknown "extra" field and its own created_at.
  put_interaction(kFirst, "old", "2026-12-01T00:00:00Z",
                  R"(,"summary":"s","details":"d","next_action":"n","next_follow_up_at":"f","mood":"m",)"
                  R"("people":[{"person_id":")" + std::string(kAda) + R"("}],"organization_ids":[],"project_ids":[],)"
                  R"("created_at":"2026-01-01T00:00:00+00:00","extra":1)");
  set_clock("2026-12-14T00:30:00Z", kWest5);
  const MutationResult<InteractionView> updated = value(update_interaction(
      number(kFirst), payload(R"({"title":"new","interaction_type":"电话","occurred_at":"2026-12-02"})"), state));
  ASSERT_TRUE(updated.data.has_value());
  EXPECT_EQ(updated.data->title, "new");
  // The record's original created_at survives the update.
  EXPECT_EQ(updated.data->created_at, "2026-01-01T00:00:00+00:00");
  // The clock's zone is UTC-5, yet updated_at is written in UTC.
  EXPECT_EQ(updated.data->updated_at, "2026-12-14T00:30:00+00:00");
  EXPECT_TRUE(updated.data->persons.empty());
  for (std::string_view key : {"summary", "details", "next_action", "next_follow_up_at", "mood", "people",
                               "organization_ids", "project_ids"}) {
    // Every optional text and link list left out of the payload is removed from storage.
    EXPECT_EQ(stored_field(EntityType::Interaction, kFirst, key), "absent") << key;
  }
  EXPECT_EQ(stored_field(EntityType::Interaction, kFirst, "extra"), "1");
  EXPECT_EQ(stored_field(EntityType::Interaction, kFirst, "occurred_at"), R"("2026-12-02")");
  // A single update raises the stored revision from 1 to 2.
  EXPECT_EQ(stored(EntityType::Interaction, kFirst).version.revision, 2u);
  EXPECT_EQ(stored(EntityType::Interaction, kFirst).document.envelope.updated_at, at("2026-12-14T00:30:00Z"));
}

TEST_F(InteractionCommandsTest, MissingInteractionAndDelete) {
  put_interaction(kFirst, "x", "2026-12-01T00:00:00Z");
  const InteractionPayload any = payload(R"({"title":"t","interaction_type":"t","occurred_at":"t"})");
  // Update and delete of an unknown number fail in the same way.
  for (CommandError failure : {error(update_interaction(number(kSecond), any, state)),
                               error(delete_interaction(number(kSecond), state))}) {
    EXPECT_EQ(failure.message, "互动记录不存在或已被删除。");
    EXPECT_EQ(failure.code, ErrorCode::Internal);
    EXPECT_FALSE(failure.retryable);
  }
  const MutationResult<NoData> deleted = value(delete_interaction(number(kFirst), state));
  EXPECT_EQ(deleted.persistence, Persistence::Committed);
  EXPECT_EQ(list("{}").total, 0);
  // A second delete of the same record fails with the not-found message.
  EXPECT_EQ(error(delete_interaction(number(kFirst), state)).message, "互动记录不存在或已被删除。");
}

TEST_F(InteractionCommandsTest, AQueuedCreateAnswersPending) {
  // The fixture refuses workspace writes, so the create is queued.
  refuse_writes();
  const MutationResult<InteractionView> created =
      value(create_interaction(payload(R"({"title":"t","interaction_type":"t","occurred_at":"t"})"), state));
  EXPECT_EQ(created.persistence, Persistence::PendingWorkspace);
  ASSERT_EQ(created.warnings.size(), 1u);
  EXPECT_EQ(created.warnings[0].code, "workspace_write_pending");
  // The queued record is already visible to the list.
  EXPECT_EQ(list("{}").total, 1);
}

}  // namespace
}  // namespace quillory
