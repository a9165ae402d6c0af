/*
 * Pins the JSON of three renderings of one stored person (the full view, the list summary and the
 * tagged person) and how legacy contact fields merge into the social accounts. Two records drive
 * the goldens. One holds every field as written by the person commands; in the other, every field
 * is the wrong kind, empty or missing. Each golden is a whole JSON text, so any change to key
 * order, defaults or null handling shows up here.
 */
#include <gtest/gtest.h>

#include "features/people/person_accounts.h"
#include "features/people/person_summary.h"
#include "features/people/person_view.h"
#include "features/people/tagged_person.h"
#include "shapes/codec.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::stored_record;

// Its numeric id appears as 4412734658266783 in every golden.
constexpr std::string_view kPerson = "0f8fad5b-d9cb-469f-a165-70867728950e";

// Every field stored as the person commands write it, plus the legacy contact fields.
const EntityDocument kFull = stored_record("person", kPerson, R"({
  "name":"张三","avatar":"preset:cartoon-3","nickname":"三","phone":"138","wechat":" wx_zs ",
  "email":"z@s.cn","telegram":"@zs","whatsapp":"",
  "social_accounts":[{"account":"wx_zs2","label":" 工作 ","platform":" WeChat "},
                     {"account":"@x","platform":"line"}],
  "city":"上海","organization_id":"7c9e6679-7425-40de-944b-e07fc1f90ae7","title":"CTO",
  "relationship_type":"朋友","is_starred":true,"importance":5,"closeness":1,"trust_level":4,
  "source":"s","notes":"n","preferences":"p","cautions":"c","birthday":"1990-01-01",
  "anniversary":"2020-02-02","last_contact_at":"2024-04-01T00:00:00Z",
  "next_follow_up_at":"2024-06-01T00:00:00Z","created_at":"2024-01-01T00:00:00+00:00",
  "tag_ids":["3d813cbb-47fb-42ba-91df-831e1593ac29",7,1.5]})");

// Every field of the wrong kind, empty or missing: defaults and nulls, never a failure.
const EntityDocument kBroken = stored_record("person", kPerson, R"({
  "name":5,"avatar":"","nickname":null,"phone":7,"wechat":"\u3000 ","telegram":" t ",
  "email":["x"],"importance":"4","closeness":3.0,"trust_level":1e1,"is_starred":"true",
  "organization_id":"not-a-uuid","tag_ids":"3d813cbb-47fb-42ba-91df-831e1593ac29",
  "social_accounts":{"platform":"wechat","account":"wx"},"created_at":5,"title":{}})");

// The social accounts show the normalizing: " WeChat " becomes "wechat" and " 工作 " becomes "工作".
// The legacy telegram "@zs" is appended, but the legacy wechat is not, because a wechat account is
// already stored. The empty whatsapp adds nothing. In tag_ids the UUID text becomes a number, 7
// stays and 1.5 is dropped.
TEST(PersonViewsTest, PersonViewKeyOrderGolden) {
  EXPECT_EQ(to_json_text(build_person_view(kFull)),
            R"({"id":4412734658266783,"entity_id":"0f8fad5b-d9cb-469f-a165-70867728950e",)"
            R"("name":"张三","avatar":"preset:cartoon-3","nickname":"三","phone":"138",)"
            R"("wechat":" wx_zs ","email":"z@s.cn","telegram":"@zs","whatsapp":null,)"
            R"("social_accounts":[{"platform":"wechat","account":"wx_zs2","label":"工作"},)"
            R"({"platform":"line","account":"@x"},{"platform":"telegram","account":"@zs"}],)"
            R"("city":"上海","organization_id":8556921126994142,"title":"CTO",)"
            R"("relationship_type":"朋友","is_starred":true,"importance":5,"closeness":1,)"
            R"("trust_level":4,"source":"s","notes":"n","preferences":"p","cautions":"c",)"
            R"("birthday":"1990-01-01","anniversary":"2020-02-02",)"
            R"("last_contact_at":"2024-04-01T00:00:00Z","next_follow_up_at":"2024-06-01T00:00:00Z",)"
            R"("created_at":"2024-01-01T00:00:00+00:00","updated_at":"2024-05-01T08:30:00+00:00",)"
            R"("organization":null,"tags":[],"tag_ids":[348250040910522,7]})");
}

// The ideographic-space wechat stays as text in its own field but yields no account, because
// trimming also removes that space. " t " yields the account "t". A social_accounts object that is
// not an array, and tag_ids given as a single string, both read as empty lists.
TEST(PersonViewsTest, PersonViewOfABrokenRecord) {
  EXPECT_EQ(to_json_text(build_person_view(kBroken)),
            R"({"id":4412734658266783,"entity_id":"0f8fad5b-d9cb-469f-a165-70867728950e",)"
            R"("name":"","avatar":null,"nickname":null,"phone":null,"wechat":"　 ",)"
            R"("email":null,"telegram":" t ","whatsapp":null,)"
            R"("social_accounts":[{"platform":"telegram","account":"t"}],)"
            R"("city":null,"organization_id":null,"title":null,"relationship_type":null,)"
            R"("is_starred":false,"importance":3,"closeness":3,"trust_level":3,"source":null,)"
            R"("notes":null,"preferences":null,"cautions":null,"birthday":null,"anniversary":null,)"
            R"("last_contact_at":null,"next_follow_up_at":null,"created_at":null,)"
            R"("updated_at":"2024-05-01T08:30:00+00:00","organization":null,"tags":[],"tag_ids":[]})");
}

// Same values as the view, without closeness, trust_level, the six fields from source to
// anniversary, and tag_ids.
TEST(PersonViewsTest, PersonSummaryKeyOrderGolden) {
  EXPECT_EQ(to_json_text(build_person_summary(kFull)),
            R"({"id":4412734658266783,"entity_id":"0f8fad5b-d9cb-469f-a165-70867728950e",)"
            R"("name":"张三","avatar":"preset:cartoon-3","nickname":"三","phone":"138",)"
            R"("wechat":" wx_zs ","email":"z@s.cn","telegram":"@zs","whatsapp":null,)"
            R"("social_accounts":[{"platform":"wechat","account":"wx_zs2","label":"工作"},)"
            R"({"platform":"line","account":"@x"},{"platform":"telegram","account":"@zs"}],)"
            R"("city":"上海","organization_id":8556921126994142,"title":"CTO",)"
            R"("relationship_type":"朋友","is_starred":true,"importance":5,)"
            R"("last_contact_at":"2024-04-01T00:00:00Z","next_follow_up_at":"2024-06-01T00:00:00Z",)"
            R"("created_at":"2024-01-01T00:00:00+00:00","updated_at":"2024-05-01T08:30:00+00:00",)"
            R"("organization":null,"tags":[]})");
  EXPECT_EQ(to_json_text(build_person_summary(kBroken)),
            R"({"id":4412734658266783,"entity_id":"0f8fad5b-d9cb-469f-a165-70867728950e",)"
            R"("name":"","avatar":null,"nickname":null,"phone":null,"wechat":"　 ",)"
            R"("email":null,"telegram":" t ","whatsapp":null,)"
            R"("social_accounts":[{"platform":"telegram","account":"t"}],)"
            R"("city":null,"organization_id":null,"title":null,"relationship_type":null,)"
            R"("is_starred":false,"importance":3,"last_contact_at":null,"next_follow_up_at":null,)"
            R"("created_at":null,"updated_at":"2024-05-01T08:30:00+00:00","organization":null,)"
            R"("tags":[]})");
}

// The tagged person has its own key order: it has no entity_id or social_accounts, email comes
// after whatsapp, and organization follows organization_id.
TEST(PersonViewsTest, TaggedPersonKeyOrderGolden) {
  EXPECT_EQ(to_json_text(build_tagged_person(kFull)),
            R"({"id":4412734658266783,"name":"张三","avatar":"preset:cartoon-3","nickname":"三",)"
            R"("phone":"138","wechat":" wx_zs ","telegram":"@zs","whatsapp":null,"email":"z@s.cn",)"
            R"("city":"上海","organization_id":8556921126994142,"organization":null,"title":"CTO",)"
            R"("relationship_type":"朋友","is_starred":true,"importance":5,)"
            R"("last_contact_at":"2024-04-01T00:00:00Z","next_follow_up_at":"2024-06-01T00:00:00Z",)"
            R"("created_at":"2024-01-01T00:00:00+00:00","updated_at":"2024-05-01T08:30:00+00:00"})");
  // The two times are never null: a missing created_at is "".
  EXPECT_EQ(to_json_text(build_tagged_person(kBroken)),
            R"({"id":4412734658266783,"name":"","avatar":null,"nickname":null,"phone":null,)"
            R"("wechat":"　 ","telegram":" t ","whatsapp":null,"email":null,"city":null,)"
            R"("organization_id":null,"organization":null,"title":null,"relationship_type":null,)"
            R"("is_starred":false,"importance":3,"last_contact_at":null,"next_follow_up_at":null,)"
            R"("created_at":"","updated_at":"2024-05-01T08:30:00+00:00"})");
}

// Stored accounts come first, then the legacy fields in the order wechat, telegram, whatsapp,
// whatever their order in the record.
TEST(PersonViewsTest, LegacyContactFieldsJoinTheAccounts) {
  struct Case {
    std::string_view fields;
    std::vector<SocialAccount> accounts;
  };
  // A stored account may also be a [platform, account] array. The last two cases add nothing: a
  // blank platform, an account of only ideographic space, a non-text legacy value and an empty one
  // are each dropped.
  const Case cases[] = {
      {R"({"wechat":"  wx  "})", {{"wechat", "wx", std::nullopt}}},
      // A stored WeChat account in capitals and blanks already covers the legacy field.
      {R"({"wechat":"other","social_accounts":[[" WECHAT ","wx"]]})", {{"wechat", "wx", std::nullopt}}},
      {R"({"whatsapp":"w","telegram":"t","wechat":"x"})",
       {{"wechat", "x", std::nullopt}, {"telegram", "t", std::nullopt}, {"whatsapp", "w", std::nullopt}}},
      // One bad stored element costs only itself; a blank label is no label.
      {R"({"social_accounts":[{"platform":"line"},{"platform":"line","account":" l ","label":" "}]})",
       {{"line", "l", std::nullopt}}},
      {R"({"social_accounts":[{"platform":" ","account":"x"},{"platform":"a","account":"\u3000"}]})", {}},
      {R"({"wechat":5,"telegram":""})", {}},
  };
  // Compared as whole vectors, so order and the absence of a label both count.
  for (const Case& c : cases) {
    EXPECT_EQ(person_social_accounts(stored_record("person", kPerson, c.fields)), c.accounts)
        << c.fields;
  }
}

}  // namespace
}  // namespace quillory
