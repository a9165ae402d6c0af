/*
 * Tests the share link. It checks base64url against fixed vectors and the digest against known
 * SHA-256 prefixes, decodes the full link back to its JSON, and walks the validation limits; each
 * failing case must also be refused by encode_public_card.
 */
#include "features/card/card_link.h"

#include <gtest/gtest.h>

#include <string>

#include "base/sha256.h"

namespace quillory {
namespace {

// Given in upper case; the expected JSON shows it written back in lower case.
constexpr std::string_view kCardId = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";

PublicCardV1 card(std::string name) {
  PublicCardV1 c;
  c.version = 1;
  c.card_id = Uuid::parse(kCardId).value();
  c.name = std::move(name);
  return c;
}

std::string repeat(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A test-only inverse of base64url: each character adds six bits and a byte is emitted whenever
// eight are held, so the two or four bits left after an unpadded tail are dropped. "Zg" gives 12
// bits: one byte 0x66 and four spare bits.
std::string base64url_decode(std::string_view text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
  };
  std::string out;
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    buffer = (buffer << 6) | static_cast<uint32_t>(value(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

TEST(CardLink, Base64UrlHasNoPaddingAndTheUrlSafeAlphabet) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // Inputs of 0 to 4 bytes cover every remainder of the encoding loop. The three high bytes split
  // into sextets 62, 63, 62, 63, the two characters where this alphabet differs from plain Base64.
  // The two zero bytes show the three-character tail.
  const Case cases[] = {
      {"", ""},
      {"f", "Zg"},
      {"fo", "Zm8"},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg"},
      {std::string("\xfb\xff\xbf", 3), "-_-_"},
      {std::string("\x00\x00", 2), "AAA"},
  };
  for (const Case& c : cases) EXPECT_EQ(base64url(c.bytes), c.text) << c.text;
}

TEST(CardLink, DigestIsTheFirstEightBytesOfSha256InLowercaseHex) {
  EXPECT_EQ(card_digest("abc"), "ba7816bf8f01cfea");
  EXPECT_EQ(card_digest(""), "e3b0c44298fc1c14");
}

TEST(CardLink, LinkCarriesTheCompactCardJsonAndItsDigest) {
  Result<std::string, CommandError> link = encode_public_card(card("王小明"));
  ASSERT_TRUE(link.ok()) << link.error().message;
  const std::string prefix(kPublicCardLinkPrefix);
  ASSERT_EQ(link->substr(0, prefix.size()), prefix);
  EXPECT_NE(prefix.find(".invalid/products/quillory.html#card="), std::string::npos);
  const std::string rest = link->substr(prefix.size());
  // Base64url output contains no dot, so the last dot after the prefix is the separator.
  const size_t dot = rest.rfind('.');
  ASSERT_NE(dot, std::string::npos);
  const std::string json = base64url_decode(rest.substr(0, dot));
  EXPECT_EQ(json,
            "{\"version\":1,\"card_id\":\"3f2504e0-4f89-41d3-9a0c-0305e82c3301\","
            "\"name\":\"王小明\"}");
  EXPECT_EQ(rest.substr(dot + 1), sha256_hex(json).substr(0, 16));
  EXPECT_EQ(rest.substr(0, dot).find_first_of("+/="), std::string::npos);
}

// The name keeps its blanks and the title's quotes are escaped; title comes before email because
// the shape writes fields in its declared order.
TEST(CardLink, OptionalFieldsAreWrittenOnlyWhenPresentAndTheNameAsSent) {
  PublicCardV1 c = card("  Ada  ");
  c.email = "ada@example.com";
  c.title = "CTO \"x\"";
  Result<std::string, CommandError> link = encode_public_card(c);
  ASSERT_TRUE(link.ok());
  const std::string rest = link->substr(kPublicCardLinkPrefix.size());
  EXPECT_EQ(base64url_decode(rest.substr(0, rest.rfind('.'))),
            "{\"version\":1,\"card_id\":\"3f2504e0-4f89-41d3-9a0c-0305e82c3301\","
            "\"name\":\"  Ada  \",\"title\":\"CTO \\\"x\\\"\",\"email\":\"ada@example.com\"}");
}

TEST(CardLink, Limits) {
  const std::string kName = "公开名片姓名必须为 1 到 100 个字符。";
  struct Case {
    const char* what;
    PublicCardV1 card;
    std::string message;  // empty: valid
  };
  auto with = [](PublicCardV1 c, auto change) {
    change(c);
    return c;
  };
  // The 101-character name with a space and an ideographic space around it passes, because the
  // name is trimmed before counting. 200 "é" are 400 bytes but 200 code points. 201 spaces fail
  // because optional texts are not trimmed. When version and name are both wrong, or phone and
  // email are both too long, the earlier check wins.
  const Case cases[] = {
      {"100 characters", card(repeat("名", 100)), ""},
      {"101 characters", card(repeat("名", 101)), kName},
      {"101 with blanks around", card(" " + repeat("a", 100) + "\u3000"), ""},
      {"blanks only", card(" \u3000\t"), kName},
      {"empty", card(""), kName},
      {"version 2", with(card("A"), [](PublicCardV1& c) { c.version = 2; }),
       "仅支持公开名片协议版本 1。"},
      {"version before name", with(card(""), [](PublicCardV1& c) { c.version = 0; }),
       "仅支持公开名片协议版本 1。"},
      {"title of 200", with(card("A"), [&](PublicCardV1& c) { c.title = repeat("é", 200); }), ""},
      {"title of 201", with(card("A"), [&](PublicCardV1& c) { c.title = repeat("é", 201); }),
       "公开名片字段 title 超过 200 个字符。"},
      {"title counted as sent", with(card("A"), [&](PublicCardV1& c) { c.title = repeat(" ", 201); }),
       "公开名片字段 title 超过 200 个字符。"},
      {"phone before email", with(card("A"), [&](PublicCardV1& c) {
         c.email = repeat("e", 201);
         c.phone = repeat("1", 201);
       }),
       "公开名片字段 phone 超过 200 个字符。"},
      {"organization", with(card("A"), [&](PublicCardV1& c) { c.organization = repeat("o", 201); }),
       "公开名片字段 organization 超过 200 个字符。"},
      {"wechat", with(card("A"), [&](PublicCardV1& c) { c.wechat = repeat("w", 201); }),
       "公开名片字段 wechat 超过 200 个字符。"},
  };
  for (const Case& c : cases) {
    Result<void, CommandError> valid = validate_public_card(c.card);
    if (c.message.empty()) {
      EXPECT_TRUE(valid.ok()) << c.what << ": " << valid.error().message;
    } else {
      ASSERT_FALSE(valid.ok()) << c.what;
      EXPECT_EQ(valid.error(), CommandError(ErrorCode::Validation, c.message, false)) << c.what;
      // An invalid card never yields a link.
      EXPECT_FALSE(encode_public_card(c.card).ok()) << c.what;
    }
  }
}

}  // namespace
}  // namespace quillory
