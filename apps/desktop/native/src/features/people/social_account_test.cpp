/*
 * Tests SocialAccount against fixed inputs. It checks a table of decode cases by exact value or
 * exact error text, the view form's text, the stored form's key order and round trip, the
 * element-by-element skipping of a stored list, and normalization of a mixed list. Each test
 * builds its input from literal JSON through parsed and compares whole values, so a change in
 * member order, error wording or skip behavior shows as a failed equality.
 */
#include "features/people/social_account.h"

#include <gtest/gtest.h>

#include "shapes/codec.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::parsed;

// One row of the decode table. When account is set, decoding must succeed and equal it. When it is
// none, decoding must fail with exactly the failure text, which is not read otherwise.
struct DecodeCase {
  std::string_view input;
  std::optional<SocialAccount> account;  // none: fails with `failure`
  std::string_view failure;
};

// The rows show that member order does not matter and that unknown members and a null label are
// ignored. Arrays of two or three elements map by position to platform, account and label. Empty
// strings decode, since blanks are only dropped later by normalization. A short array names the
// three-element length, while a four-element array asks for fewer elements.
TEST(SocialAccountTest, DecodeTable) {
  const SocialAccount plain{"WeChat", "wx_1", std::nullopt};
  const SocialAccount labelled{"telegram", "@a", "work"};
  const DecodeCase cases[] = {
      {R"({"platform":"WeChat","account":"wx_1"})", plain, ""},
      {R"({"platform":"WeChat","account":"wx_1","label":null,"extra":[1,{}]})", plain, ""},
      {R"({"label":"work","account":"@a","platform":"telegram"})", labelled, ""},
      {R"(["WeChat","wx_1"])", plain, ""},
      {R"(["WeChat","wx_1",null])", plain, ""},
      {R"(["telegram","@a","work"])", labelled, ""},
      {R"({"platform":"","account":""})", SocialAccount{"", "", std::nullopt}, ""},
      {R"({"account":"x"})", std::nullopt, "missing field `platform`"},
      {R"({})", std::nullopt, "missing field `platform`"},
      {R"({"platform":"x"})", std::nullopt, "missing field `account`"},
      {R"({"platform":null,"account":"x"})", std::nullopt,
       "invalid type: null, expected a string"},
      {R"({"platform":5,"account":"x"})", std::nullopt, "invalid type: number, expected a string"},
      {R"({"platform":"x","account":"y","label":false})", std::nullopt,
       "invalid type: boolean `false`, expected a string"},
      {R"([])", std::nullopt, "invalid length 0, expected struct SocialAccount with 3 elements"},
      {R"(["x"])", std::nullopt, "invalid length 1, expected struct SocialAccount with 3 elements"},
      {R"(["x","y",null,null])", std::nullopt, "invalid length 4, expected fewer elements in array"},
      {R"("wechat:wx_1")", std::nullopt,
       R"(invalid type: string "wechat:wx_1", expected struct SocialAccount)"},
      {"null", std::nullopt, "invalid type: null, expected struct SocialAccount"},
  };
  // Each ASSERT ends the whole test at the first case whose success or failure does not match,
  // printing the input, before value() or error() is read on the wrong side.
  for (const DecodeCase& c : cases) {
    auto decoded = decode_json<SocialAccount>(parsed(c.input));
    if (c.account) {
      ASSERT_TRUE(decoded.ok()) << c.input << ": " << decoded.error();
      EXPECT_EQ(decoded.value(), *c.account) << c.input;
    } else {
      ASSERT_FALSE(decoded.ok()) << c.input;
      EXPECT_EQ(decoded.error(), c.failure) << c.input;
    }
  }
}

// Only a label that is none is left out; an empty label is written as "". Keys come in the order
// platform, account, label, which is not the sorted order of the stored form. Non-ASCII text is
// written as is, without escapes.
TEST(SocialAccountTest, ViewFormLeavesOutOnlyAnAbsentLabel) {
  EXPECT_EQ(to_json_text(SocialAccount{"wechat", "wx", std::nullopt}),
            R"({"platform":"wechat","account":"wx"})");
  EXPECT_EQ(to_json_text(SocialAccount{"wechat", "wx", "家人"}),
            R"({"platform":"wechat","account":"wx","label":"家人"})");
  EXPECT_EQ(to_json_text(SocialAccount{"", "", ""}), R"({"platform":"","account":"","label":""})");
}

// The stored form is checked three ways: its exact text with keys sorted as account, label,
// platform; each object passing is_sorted_unique; and reading it back yielding the same list.
TEST(SocialAccountTest, StoredFormHoldsMembersInKeyOrder) {
  const json::Value stored = stored_social_accounts(
      {{"wechat", "wx", std::nullopt}, {"telegram", "@a", "work"}});
  std::string text;
  write_free_json(stored, text);
  EXPECT_EQ(text,
            R"([{"account":"wx","platform":"wechat"},{"account":"@a","label":"work","platform":"telegram"}])");
  for (const json::Value& object : stored.as_array()) EXPECT_TRUE(json::is_sorted_unique(object.as_object()));
  // Read back, it is the same list.
  EXPECT_EQ(read_stored_social_accounts(&stored),
            (std::vector<SocialAccount>{{"wechat", "wx", std::nullopt}, {"telegram", "@a", "work"}}));
  // An empty list gives an empty array, which as_array can read.
  EXPECT_TRUE(stored_social_accounts({}).as_array().empty());
}

// One bad element costs only itself: the good accounts survive a save of the person.
TEST(SocialAccountTest, StoredListSkipsOnlyTheElementsThatDoNotDecode) {
  // Of the seven elements, two objects and the two-element array decode, and four fail: the
  // missing account, the bare text, the number platform and the empty array. Only those four are
  // dropped, and the three survivors keep their order.
  const json::Value stored = parsed(
      R"([{"platform":"wechat","account":"wx"},{"platform":"x"},"bare",{"platform":5,"account":"y"},
          ["telegram","@a"],[],{"account":"z","label":null,"platform":"line"}])");
  EXPECT_EQ(read_stored_social_accounts(&stored),
            (std::vector<SocialAccount>{{"wechat", "wx", std::nullopt},
                                        {"telegram", "@a", std::nullopt},
                                        {"line", "z", std::nullopt}}));
  // An object, null or a text at the top level gives no accounts rather than an error, and a null
  // pointer does the same.
  for (std::string_view not_a_list : {R"({"platform":"wechat","account":"wx"})", "null", "\"wx\""}) {
    const json::Value value = parsed(not_a_list);
    EXPECT_TRUE(read_stored_social_accounts(&value).empty()) << not_a_list;
  }
  EXPECT_TRUE(read_stored_social_accounts(nullptr).empty());
}

// Trimming covers U+3000 and U+00A0 as well as ASCII spaces, and lower-casing reaches non-ASCII
// letters, as "ÉCOLE" becomes "école". A blank label becomes none while the account stays. A blank
// platform or a blank account drops the whole entry.
TEST(SocialAccountTest, NormalizeTrimsLowerCasesAndDropsBlanks) {
  const std::vector<SocialAccount> given = {
      {"\u3000WeChat ", " wx_1\u00a0", "  "},
      {"TELEGRAM", "@a", " 工作 "},
      {"  ", "x", std::nullopt},
      {"line", "\u3000", "l"},
      {"ÉCOLE", "e", std::nullopt},
  };
  EXPECT_EQ(normalize_social_accounts(given),
            (std::vector<SocialAccount>{{"wechat", "wx_1", std::nullopt},
                                        {"telegram", "@a", "工作"},
                                        {"école", "e", std::nullopt}}));
}

}  // namespace
}  // namespace quillory
