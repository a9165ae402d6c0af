/*
 * Checks LastContactIndex and stale-person detection at a fixed clock of noon UTC in a UTC+8 zone.
 * It also compares the index with a plain walk over a snapshot at many clocks and zones. Each
 * table case builds a snapshot of one person, Ada, plus interactions naming her or someone else,
 * then compares the text or staleness the index gives. The walk test switches to a second snapshot
 * between two uses of the first, so contacts kept for one snapshot must never answer for another.
 */
#include "records/last_contact.h"

#include <gtest/gtest.h>

#include "records/record_readers.h"
#include "records/stale_person.h"
#include "records/test_snapshot.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::indexed_records;
using testing::stored_record;

// Ada's and Bo's ids. Interaction ids use the same prefix with different last digits.
constexpr std::string_view kAda = "00000000-0000-4000-8000-00000000000a";
constexpr std::string_view kBo = "00000000-0000-4000-8000-00000000000b";

// 2024-05-01T12:00:00Z in UTC+8.
LocalTime at_noon() {
  // Noon UTC is 20:00 local in UTC+8, so a bare date there begins at 16:00Z on the day before.
  return LocalTime(Timestamp::parse_rfc3339("2024-05-01T12:00:00Z").value(), LocalZone::fixed(8 * 3600));
}

// person_text goes in unchanged, so a case can name a person with braces and capitals.
std::string interaction_with(std::string_view occurred_at, std::string_view person_text) {
  return "{\"occurred_at\":\"" + std::string(occurred_at) + "\",\"people\":[{\"person_id\":\"" +
         std::string(person_text) + "\"}]}";
}

TEST(LastContact, LaterOfStoredValueAndNewestInteractionAtOrBeforeNow) {
  struct Case {
    const char* what;
    std::string stored;  // fields of Ada
    std::vector<std::string> interactions;
    std::optional<std::string> text;
  };
  // In "instants, not texts", the stored 10:00+08:00 is 02:00Z, an hour before the interaction's
  // 03:00Z, so the interaction wins though its text sorts lower. In the bare-date case, the date
  // begins at 16:00Z the day before in UTC+8, earlier than the stored 17:00Z, so the stored value
  // wins.
  const Case cases[] = {
      {"nothing", "{\"name\":\"Ada\"}", {}, std::nullopt},
      {"stored only", "{\"last_contact_at\":\"2024-03-01T00:00:00Z\"}", {}, "2024-03-01T00:00:00Z"},
      {"interaction only", "{}", {interaction_with("2024-04-20T09:00:00Z", kAda)},
       "2024-04-20T09:00:00Z"},
      {"later interaction wins", "{\"last_contact_at\":\"2024-03-01T00:00:00Z\"}",
       {interaction_with("2024-04-20T09:00:00Z", kAda)}, "2024-04-20T09:00:00Z"},
      {"later stored value wins", "{\"last_contact_at\":\"2024-04-30T00:00:00Z\"}",
       {interaction_with("2024-04-20T09:00:00Z", kAda)}, "2024-04-30T00:00:00Z"},
      {"instants, not texts", "{\"last_contact_at\":\"2024-04-20T10:00:00+08:00\"}",
       {interaction_with("2024-04-20T03:00:00Z", kAda)}, "2024-04-20T03:00:00Z"},
      {"newest of several", "{}",
       {interaction_with("2024-04-01T00:00:00Z", kAda), interaction_with("2024-04-25T00:00:00Z", kAda),
        interaction_with("2024-04-10T00:00:00Z", kAda)},
       "2024-04-25T00:00:00Z"},
      {"future interaction does not count", "{\"last_contact_at\":\"2024-03-01T00:00:00Z\"}",
       {interaction_with("2024-05-01T12:00:01Z", kAda)}, "2024-03-01T00:00:00Z"},
      {"interaction exactly now counts", "{}", {interaction_with("2024-05-01T12:00:00Z", kAda)},
       "2024-05-01T12:00:00Z"},
      {"bare date is the start of the local day", "{\"last_contact_at\":\"2024-04-19T17:00:00Z\"}",
       {interaction_with("2024-04-20", kAda)}, "2024-04-19T17:00:00Z"},
      {"person named in capitals", "{}",
       {interaction_with("2024-04-02T00:00:00Z", "{00000000-0000-4000-8000-00000000000A}")},
       "2024-04-02T00:00:00Z"},
      {"other person's interaction", "{}", {interaction_with("2024-04-02T00:00:00Z", kBo)},
       std::nullopt},
      {"unparsable interaction time", "{}", {interaction_with("last week", kAda)}, std::nullopt},
      {"unparsable stored value stands alone", "{\"last_contact_at\":\"soon\"}", {}, "soon"},
      {"unparsable stored value loses to an interaction", "{\"last_contact_at\":\"soon\"}",
       {interaction_with("2024-04-02T00:00:00Z", kAda)}, "2024-04-02T00:00:00Z"},
  };
  for (const Case& c : cases) {
    std::vector<EntityDocument> records{stored_record("person", kAda, c.stored)};
    int n = 0;
    for (const std::string& fields : c.interactions) {
      char id[40];
      // Interaction ids differ only in their last two digits, counted from 0.
      std::snprintf(id, sizeof id, "00000000-0000-4000-8000-0000000001%02d", (n++) % 100);
      records.push_back(stored_record("interaction", id, fields));
    }
    IndexedSnapshot snapshot = indexed_records(std::move(records));
    const LastContactIndex contacts(snapshot, at_noon());
    const EntityDocument* ada = snapshot.find(EntityType::Person, Uuid::parse(kAda).value());
    ASSERT_NE(ada, nullptr);
    // text_of gives only the shown text, so which source won shows through which text comes back.
    EXPECT_EQ(contacts.text_of(*ada), c.text) << c.what;
  }
}

// The newest counted interaction as a plain walk over the snapshot finds it.
std::optional<LastContact> walked_contact(const IndexedSnapshot& records, const Uuid& person,
                                          const LocalTime& time) {
  // The reference rule sends every interaction time through the clock's own instant_of, bare dates
  // included. Only a strictly later instant replaces the best, so of equal instants the first in
  // snapshot order stays, as newest_interaction keeps.
  std::optional<LastContact> best;
  for (const DocumentRef& document : records.snapshot().documents) {
    if (document->envelope.type != "interaction") continue;
    const std::string occurred = record_text(*document, "occurred_at");
    const std::optional<Timestamp> instant = time.instant_of(occurred);
    if (occurred.empty() || !instant || time.now() < *instant) continue;
    const json::Value* people = record_field(*document, "people");
    if (people == nullptr || !people->is_array()) continue;
    for (const json::Value& element : people->as_array()) {
      if (reference_value(element.find("person_id")) != person) continue;
      // best->instant is always set here, since only entries with an instant are kept.
      if (!best || *best->instant < *instant) best = LastContact{occurred, instant};
    }
  }
  return best;
}

// One snapshot asked at many clocks and zones, and in turn with another snapshot, answers
// as a walk over it would: ties between texts of one instant, bare dates that move with
// the zone, interactions that come into count as the clock passes them.
TEST(LastContact, EveryClockOverOneSnapshotAgreesWithAWalk) {
  std::vector<EntityDocument> records{stored_record("person", kAda, "{}"),
                                      stored_record("person", kBo, "{}")};
  const std::pair<std::string_view, std::string_view> interactions[] = {
      {"2024-04-20T09:00:00Z", kAda},
      {"2024-04-20T17:00:00+08:00", kAda},  // the same instant, later in snapshot order
      {"2024-04-21", kAda},                 // a bare date: its instant depends on the zone
      {"2024-04-20T16:00:00Z", kAda},       // the start of 2024-04-21 in UTC+8
      {"2024-04-21T00:00:00Z", kBo},
      {"2024-04-21", kBo},
      {"2024-04-22T00:00:00-05:00", kBo},
      {"not a time", kBo},
  };
  int n = 0;
  for (const auto& [occurred, person] : interactions) {
    // The last digit counts 0 to 7, one per interaction, in list order.
    const std::string id = "00000000-0000-4000-8000-00000000020" + std::to_string(n++);
    records.push_back(stored_record("interaction", id, interaction_with(occurred, person)));
  }
  const IndexedSnapshot first = indexed_records(records);
  // Asking this snapshot between two uses of the first makes the contacts cached in
  // last_contact.cpp for the last snapshot change hands both ways.
  const IndexedSnapshot other = indexed_records({stored_record("person", kAda, "{}")});
  // The clocks sit on the edges. They are a second before and exactly at Ada's first interaction,
  // and the start of the bare-date day in UTC+8 and in UTC. Then come a second before its start in
  // UTC−5, Bo's −05:00 midnight, and a time after all of them.
  const char* nows[] = {"2024-04-20T08:59:59Z", "2024-04-20T09:00:00Z", "2024-04-20T16:00:00Z",
                        "2024-04-21T00:00:00Z", "2024-04-21T04:59:59Z", "2024-04-22T05:00:00Z",
                        "2025-01-01T00:00:00Z"};
  const int32_t zones[] = {8 * 3600, 0, -5 * 3600};
  for (const char* now : nows) {
    for (int32_t zone : zones) {
      const LocalTime time(Timestamp::parse_rfc3339(now).value(), LocalZone::fixed(zone));
      for (const IndexedSnapshot* snapshot : {&first, &other, &first}) {
        const LastContactIndex contacts(*snapshot, time);
        for (std::string_view id : {kAda, kBo}) {
          const EntityDocument* person = snapshot->find(EntityType::Person, Uuid::parse(id).value());
          // Bo exists only in the first snapshot.
          if (person == nullptr) continue;
          // Comparing whole LastContact values checks the chosen text as well as the instant. So
          // the tie between two texts of one instant must go the same way.
          EXPECT_EQ(contacts.of(*person), walked_contact(*snapshot, person->envelope.id, time))
              << now << " " << zone << " " << id;
        }
      }
    }
  }
}

// The cut-off lies 60 whole days before the noon clock, and a contact exactly at it is not stale.
TEST(StalePerson, SixtyDaysOnTheDerivedLastContact) {
  // now 2024-05-01T12:00:00Z; cut-off 2024-03-02T12:00:00Z.
  struct Case {
    const char* what;
    std::string fields;
    std::optional<std::string> interaction;
    bool stale;
  };
  // In "offset honoured", 19:00+08:00 is 11:00Z, an hour before the cut-off, so Ada is stale
  // though the local clock reads later. A recent interaction makes a person with an old stored
  // value fresh.
  const Case cases[] = {
      {"no fields", "{}", std::nullopt, true},
      {"never contacted", "{\"name\":\"Ada\"}", std::nullopt, true},
      {"59 days 23 hours", "{\"last_contact_at\":\"2024-03-02T13:00:00Z\"}", std::nullopt, false},
      {"exactly at the cut-off", "{\"last_contact_at\":\"2024-03-02T12:00:00Z\"}", std::nullopt, false},
      {"60 days and a second", "{\"last_contact_at\":\"2024-03-02T11:59:59Z\"}", std::nullopt, true},
      {"offset honoured", "{\"last_contact_at\":\"2024-03-02T19:00:00+08:00\"}", std::nullopt, true},
      {"not a text", "{\"last_contact_at\":20240401}", std::nullopt, true},
      {"unparsable", "{\"last_contact_at\":\"yesterday\"}", std::nullopt, true},
      {"old stored value, recent interaction", "{\"last_contact_at\":\"2023-01-01T00:00:00Z\"}",
       "2024-04-30T00:00:00Z", false},
      {"interaction only", "{\"name\":\"Ada\"}", "2024-04-30T00:00:00Z", false},
      {"old interaction only", "{\"name\":\"Ada\"}", "2024-01-30T00:00:00Z", true},
  };
  for (const Case& c : cases) {
    std::vector<EntityDocument> records{stored_record("person", kAda, c.fields)};
    if (c.interaction) {
      records.push_back(stored_record("interaction", "00000000-0000-4000-8000-000000000100",
                                      interaction_with(*c.interaction, kAda)));
    }
    IndexedSnapshot snapshot = indexed_records(std::move(records));
    const LastContactIndex contacts(snapshot, at_noon());
    const EntityDocument* ada = snapshot.find(EntityType::Person, Uuid::parse(kAda).value());
    ASSERT_NE(ada, nullptr);
    EXPECT_EQ(is_stale_person(*ada, contacts), c.stale) << c.what;
  }
  // stale_cutoff is also checked on its own against the expected cut-off instant.
  EXPECT_EQ(stale_cutoff(at_noon().now()), Timestamp::parse_rfc3339("2024-03-02T12:00:00Z").value());
}

}  // namespace
}  // namespace quillory
