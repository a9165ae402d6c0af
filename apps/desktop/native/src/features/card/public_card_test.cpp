/*
 * Tests reading PublicCardV1 from JSON text, including the exact error texts, and writing it back
 * as the card JSON.
 */
#include "features/card/public_card.h"

#include <gtest/gtest.h>

#include "json/reader.h"
#include "shapes/codec.h"

namespace quillory {
namespace {

// The canonical lower-case form that every accepted spelling reads back as.
constexpr std::string_view kId = "0f8fad5b-d9cb-469f-a165-70867728950e";
// The key list that every unknown-field error ends with, in the shape's field order.
constexpr std::string_view kKeys =
    "expected one of `version`, `card_id`, `name`, `title`, `organization`, `phone`, `email`, "
    "`wechat`";

// A valid card object with `extra` members added.
std::string card_text(std::string_view extra = "", std::string_view card_id = kId) {
  // Extras go after name; with none the object holds only the three required fields.
  std::string text = "{\"version\":1,\"card_id\":\"" + std::string(card_id) + "\",\"name\":\"张三\"";
  if (!extra.empty()) text += "," + std::string(extra);
  return text + "}";
}

Result<PublicCardV1, std::string> decode(std::string_view text) {
  auto parsed = json::parse_json_value(text);
  // A parse failure gets a prefix so it can never match an expected decode error.
  if (!parsed.ok()) return "unparsable test text: " + parsed.error();
  return decode_json<PublicCardV1>(parsed.value());
}

std::string failure(std::string_view text) {
  auto card = decode(text);
  // Empty on success, matching the empty expected text of the valid cases.
  return card.ok() ? std::string() : card.error();
}

TEST(PublicCardTest, DecodeTable) {
  // A null title reads as absent. Upper-case, braced and unhyphenated ids are accepted. Keys are
  // case-sensitive, so Name is unknown. version must be an integer from 0 to 255, so 256 and 1.0
  // fail. The array form is positional with eight elements, and both 7 and 9 are refused with
  // their lengths.
  const std::pair<std::string, std::string> cases[] = {
      {card_text(), ""},
      {card_text("\"title\":null"), ""},
      {card_text("", "0F8FAD5B-D9CB-469F-A165-70867728950E"), ""},
      {card_text("", "{0f8fad5b-d9cb-469f-a165-70867728950e}"), ""},
      {card_text("", "0f8fad5bd9cb469fa16570867728950e"), ""},
      {card_text("\"nickname\":\"x\""), "unknown field `nickname`, " + std::string(kKeys)},
      {card_text("\"Name\":\"x\""), "unknown field `Name`, " + std::string(kKeys)},
      // Keys come in byte order: a foreign key before "name" is reported, one after is not.
      {R"({"version":1,"card_id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":5,"abc":1})",
       "unknown field `abc`, " + std::string(kKeys)},
      {R"({"version":1,"card_id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":5,"xyz":1})",
       "invalid type: number, expected a string"},
      {R"({"version":1,"card_id":5,"name":"a"})",
       "invalid type: number, expected a formatted UUID string"},
      {R"({"version":1,"card_id":null,"name":"a"})",
       "invalid type: null, expected a formatted UUID string"},
      {R"({"version":256,"card_id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"a"})",
       "invalid number"},
      {R"({"version":1.0,"card_id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"a"})",
       "invalid number"},
      {R"({"version":null,"card_id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"a"})",
       "invalid type: null, expected u8"},
      {R"({"card_id":"0f8fad5b-d9cb-469f-a165-70867728950e"})", "missing field `version`"},
      {R"({"version":1,"name":"a"})", "missing field `card_id`"},
      {R"({"version":1,"card_id":"0f8fad5b-d9cb-469f-a165-70867728950e"})", "missing field `name`"},
      {R"({"version":1,"card_id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":null})",
       "invalid type: null, expected a string"},
      // The array form has no keys to refuse; it needs all eight elements.
      {R"([1,"0f8fad5b-d9cb-469f-a165-70867728950e","a",null,null,null,null,null])", ""},
      {R"([1,"0f8fad5b-d9cb-469f-a165-70867728950e","a",null,null,null,null])",
       "invalid length 7, expected struct PublicCardV1 with 8 elements"},
      {R"([1,"0f8fad5b-d9cb-469f-a165-70867728950e","a",null,null,null,null,null,null])",
       "invalid length 9, expected fewer elements in array"},
      {"\"card\"", "invalid type: string \"card\", expected struct PublicCardV1"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(failure(text), expected) << text;
  // Only the start of the UUID parser's message is checked.
  EXPECT_EQ(failure(card_text("", "not-a-uuid")).rfind("UUID parsing failed: ", 0), 0u);
}

TEST(PublicCardTest, KeepsTheIdentityAndTheOptionalTexts) {
  // An empty email is kept as an empty text, distinct from the absent phone and the null title.
  auto card = decode(card_text("\"title\":null,\"email\":\"\"", "0F8FAD5B-D9CB-469F-A165-70867728950E"));
  ASSERT_TRUE(card.ok()) << card.error();
  EXPECT_EQ(card->version, 1);
  // Read back in the canonical lower-case form.
  EXPECT_EQ(card->card_id.to_string(), kId);
  EXPECT_EQ(card->name, "张三");
  EXPECT_EQ(card->title, std::nullopt);
  EXPECT_EQ(card->phone, std::nullopt);
  EXPECT_EQ(card->email, "");
}

TEST(PublicCardTest, WritesTheCardJsonLeavingOutAbsentTexts) {
  PublicCardV1 card;
  card.version = 1;
  // Parsed from the braced upper-case form, yet written canonical below.
  card.card_id = Uuid::parse("{0F8FAD5B-D9CB-469F-A165-70867728950E}").value();
  card.name = " 张三 ";
  EXPECT_EQ(to_json_text(card),
            "{\"version\":1,\"card_id\":\"" + std::string(kId) + "\",\"name\":\" 张三 \"}");
  card.title = "工程师";
  // An empty text is still written; only none is left out.
  card.organization = "";
  card.phone = "+86 1";
  card.email = "a@b.c";
  card.wechat = "w\"x";
  EXPECT_EQ(to_json_text(card), "{\"version\":1,\"card_id\":\"" + std::string(kId) +
                                    "\",\"name\":\" 张三 \",\"title\":\"工程师\",\"organization\":\"\","
                                    "\"phone\":\"+86 1\",\"email\":\"a@b.c\",\"wechat\":\"w\\\"x\"}");
}

}  // namespace
}  // namespace quillory
