#include "records/last_contact.h"

#include <gtest/gtest.h>

#include "records/stale_person.h"
#include "records/test_snapshot.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::indexed_records;
using testing::stored_record;

constexpr std::string_view kAda = "00000000-0000-4000-8000-00000000000a";
constexpr std::string_view kBo = "00000000-0000-4000-8000-00000000000b";

// 2024-05-01T12:00:00Z in UTC+8.
LocalTime at_noon() {
  return LocalTime(Timestamp::parse_rfc3339("2024-05-01T12:00:00Z").value(), LocalZone::fixed(8 * 3600));
}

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
      std::snprintf(id, sizeof id, "00000000-0000-4000-8000-0000000001%02d", (n++) % 100);
      records.push_back(stored_record("interaction", id, fields));
    }
    IndexedSnapshot snapshot = indexed_records(std::move(records));
    const LastContactIndex contacts(snapshot, at_noon());
    const EntityDocument* ada = snapshot.find(EntityType::Person, Uuid::parse(kAda).value());
    ASSERT_NE(ada, nullptr);
    EXPECT_EQ(contacts.text_of(*ada), c.text) << c.what;
  }
}

TEST(StalePerson, SixtyDaysOnTheDerivedLastContact) {
  // now 2024-05-01T12:00:00Z; cut-off 2024-03-02T12:00:00Z.
  struct Case {
    const char* what;
    std::string fields;
    std::optional<std::string> interaction;
    bool stale;
  };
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
  EXPECT_EQ(stale_cutoff(at_noon().now()), Timestamp::parse_rfc3339("2024-03-02T12:00:00Z").value());
}

}  // namespace
}  // namespace quillory
