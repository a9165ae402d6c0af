/*
 * Checks that decode_json reads PersonPayload from parsed JSON text. It covers the object form and
 * the positional array form, the difference between an absent list and an empty one, which array
 * lengths are accepted, and the exact failure message for each kind of bad input.
 */
#include "features/people/person_payload.h"

#include <gtest/gtest.h>

#include "shapes/codec.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::parsed;

// The 25 positions before clear_fields, every optional one null.
std::string array_of(size_t count, std::string_view first = R"("张三")") {
  // For example, array_of(3) gives `["张三",null,null]` and array_of(0) gives `[]`.
  std::string text = "[";
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) text += ",";
    // Only position 0, which is `name`, gets a value; every later position is null, so optional
    // members read as none.
    text += i == 0 ? std::string(first) : "null";
  }
  return text + "]";
}

// Parses the text, then decodes it, so each test starts from plain JSON text.
Result<PersonPayload, std::string> decode(std::string_view text) {
  return decode_json<PersonPayload>(parsed(text));
}

// A default-constructed payload with only `name` set is the expected value, so every optional
// member must stay none and `clear_fields` must stay empty.
TEST(PersonPayloadTest, OnlyNameGivesEverythingElseNone) {
  auto decoded = decode(R"({"name":"张三"})");
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  PersonPayload expected;
  expected.name = "张三";
  EXPECT_EQ(decoded.value(), expected);
}

// The same values given by key and by position must decode to equal payloads. The object also
// carries unknown or differently cased keys ("id", "Name", "tags", "organization") that must be
// ignored. Spaces around the name are kept, and INT64_MIN reads exactly.
TEST(PersonPayloadTest, EveryFieldByKeyAndByPosition) {
  const std::string_view object = R"({
    "name":" 张三 ","avatar":"preset:cartoon-3","nickname":"","phone":"138","wechat":"wx",
    "email":"a@b.c","telegram":"@t","whatsapp":"+86","social_accounts":[{"platform":"x","account":"y"},["p","a","l"]],
    "city":"上海","organization_id":-7,"title":"CTO","relationship_type":"朋友","is_starred":false,
    "importance":9,"closeness":0,"trust_level":-9223372036854775808,"source":"s","notes":"n",
    "preferences":"p","cautions":"c","birthday":"1990-01-01","anniversary":"a",
    "next_follow_up_at":"2024-05-01T08:30:00Z","tag_ids":[],"clear_fields":["avatar","name","bogus"],
    "id":1,"Name":"x","tags":[{}],"organization":{"id":"x"}})";
  // Uses the positions in the table's order, with `clear_fields` as the 26th element.
  const std::string_view array = R"([" 张三 ","preset:cartoon-3","","138","wx","a@b.c","@t","+86",
    [{"platform":"x","account":"y"},["p","a","l"]],"上海",-7,"CTO","朋友",false,9,0,
    -9223372036854775808,"s","n","p","c","1990-01-01","a","2024-05-01T08:30:00Z",[],
    ["avatar","name","bogus"]])";
  PersonPayload expected;
  expected.name = " 张三 ";
  expected.avatar = "preset:cartoon-3";
  expected.nickname = "";
  expected.phone = "138";
  expected.wechat = "wx";
  expected.email = "a@b.c";
  expected.telegram = "@t";
  expected.whatsapp = "+86";
  // A social account given as an object without its third field gets none there, and the
  // three-element array fills all three fields.
  expected.social_accounts = std::vector<SocialAccount>{{"x", "y", std::nullopt}, {"p", "a", "l"}};
  expected.city = "上海";
  expected.organization_id = -7;
  expected.title = "CTO";
  expected.relationship_type = "朋友";
  expected.is_starred = false;
  expected.importance = 9;
  expected.closeness = 0;
  expected.trust_level = INT64_MIN;
  expected.source = "s";
  expected.notes = "n";
  expected.preferences = "p";
  expected.cautions = "c";
  expected.birthday = "1990-01-01";
  expected.anniversary = "a";
  expected.next_follow_up_at = "2024-05-01T08:30:00Z";
  expected.tag_ids = std::vector<int64_t>{};
  // The names are taken as given: "name" and "bogus" are accepted without any check.
  expected.clear_fields = {"avatar", "name", "bogus"};
  for (std::string_view text : {object, array}) {
    auto decoded = decode(text);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded.value(), expected);
  }
}

// An explicit null for `tag_ids` and an absent `social_accounts` both give none, while `[]` gives
// an empty list that asks for removal.
TEST(PersonPayloadTest, EmptyAndAbsentListsDiffer) {
  auto empty = decode(R"({"name":"a","tag_ids":[],"social_accounts":[]})");
  auto absent = decode(R"({"name":"a","tag_ids":null})");
  ASSERT_TRUE(empty.ok() && absent.ok());
  EXPECT_EQ(empty.value().tag_ids, std::vector<int64_t>{});
  EXPECT_EQ(empty.value().social_accounts, std::vector<SocialAccount>{});
  EXPECT_EQ(absent.value().tag_ids, std::nullopt);
  EXPECT_EQ(absent.value().social_accounts, std::nullopt);
}

// A 25-element array is accepted and leaves `clear_fields` empty. A 26th element is read as
// `clear_fields`.
TEST(PersonPayloadTest, ArrayLengths) {
  auto with_25 = decode(array_of(25));
  ASSERT_TRUE(with_25.ok()) << with_25.error();
  EXPECT_TRUE(with_25.value().clear_fields.empty());
  EXPECT_EQ(with_25.value().name, "张三");
  // Cutting off the final `]` and appending `,["phone"]]` turns the 25-element array into a
  // 26-element one.
  auto with_26 = decode(array_of(25).substr(0, array_of(25).size() - 1) + R"(,["phone"]])");
  ASSERT_TRUE(with_26.ok()) << with_26.error();
  EXPECT_EQ(with_26.value().clear_fields, std::vector<std::string>{"phone"});
}

// Key matching is case sensitive, so "Name" counts as missing. A number with a fraction fails as
// "invalid number". A bad `nickname` is reported before the missing `name`. array_of(26) and
// array_of(27) both fail on the null in position 25, before any length check.
TEST(PersonPayloadTest, FailureTable) {
  const std::pair<std::string, std::string_view> cases[] = {
      {"{}", "missing field `name`"},
      {R"({"Name":"a"})", "missing field `name`"},
      {R"({"name":null})", "invalid type: null, expected a string"},
      {R"({"name":"a","clear_fields":null})", "invalid type: null, expected a sequence"},
      {R"({"name":"a","clear_fields":[1]})", "invalid type: number, expected a string"},
      {R"({"name":"a","clear_fields":"avatar"})",
       R"(invalid type: string "avatar", expected a sequence)"},
      {R"({"name":"a","is_starred":"true"})", R"(invalid type: string "true", expected a boolean)"},
      {R"({"name":"a","importance":4.5})", "invalid number"},
      {R"({"name":"a","organization_id":"12"})", R"(invalid type: string "12", expected i64)"},
      {R"({"name":"a","tag_ids":[1,null]})", "invalid type: null, expected i64"},
      {R"({"name":"a","tag_ids":{}})", "invalid type: map, expected a sequence"},
      {R"({"name":"a","social_accounts":"wx"})", R"(invalid type: string "wx", expected a sequence)"},
      {R"({"name":"a","social_accounts":["wx"]})",
       R"(invalid type: string "wx", expected struct SocialAccount)"},
      {R"({"name":"a","social_accounts":[["wx"]]})",
       "invalid length 1, expected struct SocialAccount with 3 elements"},
      {R"({"name":"a","social_accounts":[{"platform":"w","account":"x"},{"platform":"w"}]})",
       "missing field `account`"},
      {R"({"name":"a","social_accounts":[{"account":"x"}]})", "missing field `platform`"},
      {R"({"name":"a","social_accounts":[["a","b","c","d"]]})",
       "invalid length 4, expected fewer elements in array"},
      {R"({"nickname":5})", "invalid type: number, expected a string"},  // before the missing name
      {"[]", "invalid length 0, expected struct PersonPayload with 26 elements"},
      {array_of(24), "invalid length 24, expected struct PersonPayload with 26 elements"},
      {array_of(26), "invalid type: null, expected a sequence"},
      {array_of(27), "invalid type: null, expected a sequence"},
      {array_of(25, "null"), "invalid type: null, expected a string"},
      {"null", "invalid type: null, expected struct PersonPayload"},
      {R"("张三")", R"(invalid type: string "张三", expected struct PersonPayload)"},
      {"true", "invalid type: boolean `true`, expected struct PersonPayload"},
  };
  // Each case must fail and must fail with exactly the listed message.
  for (const auto& [text, failure] : cases) {
    auto decoded = decode(text);
    ASSERT_FALSE(decoded.ok()) << text;
    EXPECT_EQ(decoded.error(), failure) << text;
  }
  // Too long once every element reads.
  std::string too_long = array_of(25);
  // Drops the closing `]` so that more elements can be appended.
  too_long.pop_back();
  too_long += ",[],null]";
  auto decoded = decode(too_long);
  ASSERT_FALSE(decoded.ok());
  EXPECT_EQ(decoded.error(), "invalid length 27, expected fewer elements in array");
}

}  // namespace
}  // namespace quillory
