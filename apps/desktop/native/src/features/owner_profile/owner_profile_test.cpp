/*
 * Tests the profile's shapes and view builder: the payload decode table with its error texts,
 * decoding by key and by position, the view's key order, and how build_owner_profile treats
 * well-formed, ill-typed and bodied records.
 */
#include "features/owner_profile/owner_profile.h"

#include <gtest/gtest.h>

#include "records/record_readers.h"
#include "shapes/activity_test_support.h"

namespace quillory {
namespace {

using testing::decoded;
using testing::expect_decode_table;
using testing::stored_record;

constexpr std::string_view kProfile = "0f8fad5b-d9cb-469f-a165-70867728950e";

// An empty expected text means the decode succeeds. Unknown keys and the wrong-case "Name" are
// ignored, and null equals absent. The array form must have exactly seven elements: six or none
// gives a length error, and eight gives "fewer elements". With two bad values only one error is
// reported, here the number one.
TEST(OwnerProfileTest, PayloadDecodeTable) {
  expect_decode_table<OwnerProfilePayload>({
      {"{}", ""},
      {"[null,null,null,null,null,null,null]", ""},
      {R"({"phone":null,"Name":5,"extra":[1,{}]})", ""},
      {R"(["","","","","","",""])", ""},
      {"[null,null,null,null,null,null]",
       "invalid length 6, expected struct OwnerProfilePayload with 7 elements"},
      {"[]", "invalid length 0, expected struct OwnerProfilePayload with 7 elements"},
      {"[null,null,null,null,null,null,null,null]",
       "invalid length 8, expected fewer elements in array"},
      {R"({"phone":138})", "invalid type: number, expected a string"},
      {R"({"name":true,"bio":1})", "invalid type: number, expected a string"},
      {R"({"name":["a"]})", "invalid type: sequence, expected a string"},
      {R"([null,{},null,null,null,null,null])", "invalid type: map, expected a string"},
      {R"("我")", "invalid type: string \"我\", expected struct OwnerProfilePayload"},
      {"7", "invalid type: number, expected struct OwnerProfilePayload"},
      {"null", "invalid type: null, expected struct OwnerProfilePayload"},
  });
}

TEST(OwnerProfileTest, PayloadFieldsByKeyAndByPosition) {
  // An empty name stays as the empty text in the payload, not as absent, and the spaces around the
  // bio are kept; the phone given as null is absent.
  const OwnerProfilePayload expected{std::string(""), std::string("preset:cartoon-3"),
                                     std::string("CTO"), std::string(" 自我介绍 "),
                                     std::string("上海"), std::nullopt, std::string("a@b.c")};
  EXPECT_EQ(decoded<OwnerProfilePayload>(
                R"({"email":"a@b.c","city":"上海","bio":" 自我介绍 ","title":"CTO",)"
                R"("avatar":"preset:cartoon-3","name":"","phone":null})"),
            expected);
  // The same values by position give an equal payload, and the object's key order does not matter.
  EXPECT_EQ(decoded<OwnerProfilePayload>(
                R"(["","preset:cartoon-3","CTO"," 自我介绍 ","上海",null,"a@b.c"])"),
            expected);
  EXPECT_EQ(decoded<OwnerProfilePayload>("{}"), OwnerProfilePayload{});
}

TEST(OwnerProfileTest, KeyOrderGolden) {
  // The default view writes the name "" and null for every optional key. The id 9007199254740991
  // is 2^53 − 1, and the bio checks that newline and quote escapes are written.
  EXPECT_EQ(to_json_text(OwnerProfile{}),
            R"({"id":0,"name":"","avatar":null,"title":null,"bio":null,"city":null,)"
            R"("phone":null,"email":null})");
  EXPECT_EQ(to_json_text(OwnerProfile{9007199254740991, "我", std::string("a"), std::string("t"),
                                      std::string("line\n\"b\""), std::string("c"),
                                      std::string("p"), std::string("e")}),
            R"({"id":9007199254740991,"name":"我","avatar":"a","title":"t",)"
            R"("bio":"line\n\"b\"","city":"c","phone":"p","email":"e"})");
}

TEST(OwnerProfileTest, StoredRecordRead) {
  EntityDocument record = stored_record(
      "profile", kProfile,
      R"({"name":"我","avatar":"preset:cartoon-3","title":"CTO","bio":"写代码","city":"上海",)"
      R"("phone":"138","email":"a@b.c"})");
  // A body is present, but the non-empty stored bio wins over it.
  record.body = "来自正文\n";
  EXPECT_EQ(build_owner_profile(record),
            (OwnerProfile{record_id(record), "我", std::string("preset:cartoon-3"),
                          std::string("CTO"), std::string("写代码"), std::string("上海"),
                          std::string("138"), std::string("a@b.c")}));
}

TEST(OwnerProfileTest, MalformedRecordTakesTheDefaults) {
  EntityDocument record = stored_record(
      "profile", kProfile,
      R"({"name":7,"avatar":"","title":null,"bio":"","city":["上海"],"phone":138,"email":{}})");
  record.body = "来自正文\n";
  const OwnerProfile view = build_owner_profile(record);
  EXPECT_EQ(to_json_text(view),
            R"({"id":)" + std::to_string(record_id(record)) +
                R"(,"name":"","avatar":null,"title":null,"bio":"来自正文\n","city":null,)"
                R"("phone":null,"email":null})");
}

TEST(OwnerProfileTest, BioFallsBackToTheBodyAsItStands) {
  struct Case {
    std::string_view fields;
    std::optional<std::string> body;
    std::optional<std::string> bio;
  };
  // A non-empty bio wins whatever the body. A missing or non-text bio takes the body, and an empty
  // body is kept as "". With no body, the bio stays absent, even when it is stored as "".
  const Case cases[] = {
      {R"({"bio":"自述"})", std::string("正文"), std::string("自述")},
      {R"({"bio":"自述"})", std::nullopt, std::string("自述")},
      {"{}", std::string("正文"), std::string("正文")},
      {R"({"bio":5})", std::string("正文"), std::string("正文")},
      {"{}", std::string(""), std::string("")},
      {"{}", std::nullopt, std::nullopt},
      {R"({"bio":""})", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EntityDocument record = stored_record("profile", kProfile, c.fields);
    record.body = c.body;
    EXPECT_EQ(build_owner_profile(record).bio, c.bio) << c.fields;
  }
}

}  // namespace
}  // namespace quillory
