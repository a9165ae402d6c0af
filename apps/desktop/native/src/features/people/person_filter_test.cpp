/*
 * Runs person_filter end to end on small snapshots built from JSON records. passing() stores each
 * given JSON as a person whose id is its 1-based position. It adds one interaction naming the
 * first person shortly before a fixed UTC clock, builds the LastContactIndex from that snapshot
 * and clock, and returns the names filter_persons keeps. One test covers a table of text queries,
 * the other the remaining criteria alone and combined.
 */
#include "features/people/person_filter.h"

#include <gtest/gtest.h>

#include "records/numeric_id.h"
#include "records/test_snapshot.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::indexed_records;
using testing::stored_record;

constexpr std::string_view kOrg = "00000000-0000-4000-8000-0000000000f1";
constexpr std::string_view kTagA = "00000000-0000-4000-8000-0000000000e1";

// Zero-pads n into the last twelve digits of a UUID text, e.g. 1 gives ...-000000000001; 37 bytes
// hold the 36 characters plus the terminator.
std::string id_of(int n) {
  char id[37];
  std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
  return id;
}

// The names of the persons that pass, in snapshot order.
std::vector<std::string> passing(const std::vector<std::string>& persons, const PersonQuery& query) {
  std::vector<EntityDocument> records;
  for (size_t i = 0; i < persons.size(); ++i) {
    records.push_back(stored_record("person", id_of(static_cast<int>(i) + 1), persons[i]));
  }
  // This interaction makes the first person recently contacted, which keeps "recent" out of the
  // stale-only results.
  records.push_back(stored_record("interaction", id_of(900),
                                  "{\"occurred_at\":\"2024-04-30T00:00:00Z\",\"people\":[{\"person_id\":\"" +
                                      id_of(1) + "\"}]}"));
  IndexedSnapshot snapshot = indexed_records(std::move(records));
  const LastContactIndex contacts(
      snapshot, LocalTime(Timestamp::parse_rfc3339("2024-05-01T12:00:00Z").value(), LocalZone::utc()));
  std::vector<std::string> names;
  for (const EntityDocument* person : filter_persons(collect_person_records(snapshot), query, contacts)) {
    names.push_back(json::sorted_find(person->fields, "name")->as_string());
  }
  return names;
}

// Builds a query with only q set, so every other criterion is absent.
PersonQuery q(std::string text) {
  PersonQuery query;
  query.q = std::move(text);
  return query;
}

TEST(PersonFilter, QFoldsUnicodeCaseAndIsNeverTrimmed) {
  const std::vector<std::string> persons = {
      R"({"name":"alice"})",
      R"({"name":"ÉMILE Zola"})",
      R"({"name":"ｔａｒｏ"})",
      R"({"name":"王小明","nickname":"小明"})",
      R"({"name":"P","phone":"+86 138 ABC"})",
      R"({"name":"W","wechat":"WeiXin-Id"})",
      R"({"name":"S","social_accounts":[{"platform":" WeChat ","account":"acc","label":"Work"}]})",
      R"({"name":"N","notes":"Met at ΟΔΟΣ cafe"})",
  };
  struct Case {
    const char* q;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"ALICE", {"alice"}},
      {"émile", {"ÉMILE Zola"}},
      {"ＴＡＲＯ", {"ｔａｒｏ"}},
      {"小明", {"王小明"}},
      {" alice", {}},
      {"alice ", {}},
      {"wechat", {"W", "S"}},
      {"WECHAT", {"W", "S"}},
      {"weixin", {"W"}},
      {"work", {"S"}},
      {"ABC", {"P"}},
      {"abc", {}},
      {"οδος", {"N"}},
      {"", {"alice", "ÉMILE Zola", "ｔａｒｏ", "王小明", "P", "W", "S", "N"}},
  };
  // Expected: "wechat" finds W though neither its name nor its wechat text holds it, so that match
  // must come from the accounts read for it. Leading or trailing spaces in q find nothing, and
  // "abc" misses the raw phone.
  for (const Case& c : cases) EXPECT_EQ(passing(persons, q(c.q)), c.names) << c.q;
}

TEST(PersonFilter, OtherCriteria) {
  const std::string org = std::string(kOrg);
  const std::vector<std::string> persons = {
      R"({"name":"recent","is_starred":true,"importance":5,"city":"Paris","relationship_type":"Friend"})",
      R"({"name":"plain"})",
      R"({"name":"star-text","is_starred":"true","importance":4,"city":"Paris "})",
      "{\"name\":\"org\",\"organization_id\":\"" + org + "\",\"tag_ids\":[\"" + std::string(kTagA) + "\"]}",
      "{\"name\":\"org-upper\",\"organization_id\":\"{00000000-0000-4000-8000-0000000000F1}\"}",
      R"({"name":"fresh","last_contact_at":"2024-04-01T00:00:00Z"})",
  };
  // The query side uses numeric ids; "org-upper" stores the same UUID braced and upper-cased and
  // is still expected to match.
  const int64_t org_number = numeric_id(Uuid::parse(kOrg).value());
  const int64_t tag_number = numeric_id(Uuid::parse(kTagA).value());
  struct Case {
    const char* what;
    PersonQuery query;
    std::vector<std::string> names;
  };
  // Starts from an empty query and lets the lambda set one or two criteria.
  auto with = [](auto change) {
    PersonQuery query;
    change(query);
    return query;
  };
  // Expected: the string "true" is not starred; an absent importance reads as 3 and fails 4;
  // "Paris " differs from "Paris". A person with no contact at all counts as stale, while "fresh",
  // with a stored last contact about a month before the clock, does not.
  const Case cases[] = {
      {"starred", with([](PersonQuery& p) { p.is_starred = true; }), {"recent"}},
      {"starred false filters nothing", with([](PersonQuery& p) { p.is_starred = false; }),
       {"recent", "plain", "star-text", "org", "org-upper", "fresh"}},
      {"min importance 4", with([](PersonQuery& p) { p.min_importance = 4; }), {"recent", "star-text"}},
      {"city exact", with([](PersonQuery& p) { p.city = "Paris"; }), {"recent"}},
      {"relationship type case-sensitive", with([](PersonQuery& p) { p.relationship_type = "friend"; }), {}},
      {"organization by any UUID form",
       with([&](PersonQuery& p) { p.organization_id = org_number; }), {"org", "org-upper"}},
      {"tag", with([&](PersonQuery& p) { p.tag_id = tag_number; }), {"org"}},
      {"unknown tag", with([](PersonQuery& p) { p.tag_id = 12345; }), {}},
      {"stale only", with([](PersonQuery& p) { p.stale_only = true; }),
       {"plain", "star-text", "org", "org-upper"}},
      {"stale false filters nothing", with([](PersonQuery& p) { p.stale_only = false; }),
       {"recent", "plain", "star-text", "org", "org-upper", "fresh"}},
      {"criteria combine", with([&](PersonQuery& p) {
         p.stale_only = true;
         p.tag_id = tag_number;
       }),
       {"org"}},
  };
  for (const Case& c : cases) EXPECT_EQ(passing(persons, c.query), c.names) << c.what;
}

}  // namespace
}  // namespace quillory
