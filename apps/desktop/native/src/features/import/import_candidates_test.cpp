/*
 * Checks how a contact is matched against stored persons and how a stored person becomes a merge
 * candidate, using in-memory snapshots whose order the tests set.
 */
#include "features/import/import_candidates.h"

#include <gtest/gtest.h>

#include "records/numeric_id.h"
#include "shapes/codec.h"
#include "records/test_snapshot.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::indexed_records;
using testing::stored_record;

// These are fixed person UUIDs; the order in which they are passed to indexed_records is the
// snapshot order.
constexpr std::string_view kA = "00000000-0000-4000-8000-00000000000a";
constexpr std::string_view kB = "00000000-0000-4000-8000-00000000000b";
constexpr std::string_view kC = "00000000-0000-4000-8000-00000000000c";

int64_t number_of(std::string_view id) { return numeric_id(Uuid::parse(id).value()); }

NativeContactInput contact(std::string name, std::optional<std::string> phone = std::nullopt,
                           std::optional<std::string> email = std::nullopt) {
  NativeContactInput c;
  c.name = std::move(name);
  c.phone = std::move(phone);
  c.email = std::move(email);
  return c;
}

TEST(ImportCandidates, MatchPriority) {
  // Snapshot order A, B, C.
  const IndexedSnapshot records = indexed_records({
      stored_record("person", kA, R"({"name":"李四"})"),
      stored_record("person", kB, R"({"name":"Bo","phone":"123","email":"bo@x.cn"})"),
      stored_record("person", kC, R"({"name":"张三 ","email":"c@x.cn","phone":""})"),
  });
  struct Case {
    const char* what;
    NativeContactInput contact;
    std::optional<std::string_view> match;
  };
  // Each case names the person expected to match, or none. C's stored name has a trailing space
  // and its phone is stored empty, so C can match only by e-mail. A's name comes before B's phone,
  // so name beats phone here.
  const Case cases[] = {
      {"phone, names differ", contact("Robert", "123"), kB},
      {"email, names differ", contact("Robert", std::nullopt, "c@x.cn"), kC},
      {"name alone", contact("李四"), kA},
      {"earlier person by name beats later by phone", contact("李四", "123"), kA},
      {"name not trimmed", contact("张三"), std::nullopt},
      {"email case matters", contact("x", std::nullopt, "BO@x.cn"), std::nullopt},
      {"phone trimmed nowhere", contact("x", " 123"), std::nullopt},
      {"empty phone is no test", contact("Nobody", ""), std::nullopt},
      {"empty stored phone never matches", contact("Nobody", ""), std::nullopt},
      {"empty name matches no stored nameless person here", contact(""), std::nullopt},
  };
  for (const Case& c : cases) {
    // Every case uses position 2, so temp_id must be "contact-2".
    const VCardCandidate candidate = match_contact_candidate(c.contact, 2, records);
    EXPECT_EQ(candidate.temp_id, "contact-2") << c.what;
    if (c.match) {
      EXPECT_EQ(candidate.matched_person_id, number_of(*c.match)) << c.what;
      EXPECT_EQ(candidate.default_action, "merge") << c.what;
      // A match sets both default_action and action to "merge".
      EXPECT_EQ(candidate.action, "merge") << c.what;
    } else {
      EXPECT_EQ(candidate.matched_person_id, std::nullopt) << c.what;
      EXPECT_EQ(candidate.matched_person_name, std::nullopt) << c.what;
      EXPECT_EQ(candidate.default_action, "create") << c.what;
    }
    EXPECT_EQ(candidate.source, "contacts") << c.what;
    EXPECT_TRUE(candidate.selected) << c.what;
  }
  // matched_person_name is the matched person's stored name, not the contact's.
  EXPECT_EQ(match_contact_candidate(contact("Robert", "123"), 0, records).matched_person_name, "Bo");
}

TEST(ImportCandidates, EmptyNameMatchesTheFirstNamelessPerson) {
  const IndexedSnapshot records = indexed_records({
      stored_record("person", kA, R"({"name":"A"})"),
      stored_record("person", kB, R"({"name":7})"),
  });
  // B's name is a number, which reads as empty text, so B matches an empty contact name while A
  // does not.
  EXPECT_EQ(match_contact_candidate(contact(""), 0, records).matched_person_id, number_of(kB));
}

TEST(ImportCandidates, PersonAsCandidate) {
  const EntityDocument person =
      stored_record("person", kA, R"({"name":"Ada","phone":"","email":"a@x.cn","organization_id":"x"})");
  // The expected text has the UUID as temp_id, the empty phone as null, organization null because
  // organization_id is not mapped, "merge" as both default and action, and source "workspace".
  EXPECT_EQ(to_json_text(person_as_import_candidate(person)),
            "{\"temp_id\":\"00000000-0000-4000-8000-00000000000a\",\"name\":\"Ada\",\"nickname\":null,"
            "\"phone\":null,\"email\":\"a@x.cn\",\"city\":null,\"organization\":null,\"title\":null,"
            "\"notes\":null,\"matched_person_id\":" + std::to_string(number_of(kA)) +
                ",\"matched_person_name\":\"Ada\",\"default_action\":\"merge\",\"action\":\"merge\","
                "\"selected\":true,\"relationship_type\":null,\"source\":\"workspace\",\"tags\":[],"
                "\"warnings\":[]}");
}

}  // namespace
}  // namespace quillory
