/*
 * Turns a public card into its share link. validate_public_card checks the version first, then the
 * trimmed name length, then each optional text, and stops at the first failure. encode_public_card
 * runs that check, writes the card as JSON and appends three things to the link prefix: that JSON
 * in unpadded URL-safe Base64, a dot, and a 16-digit hex prefix of the JSON's SHA-256. The digest
 * is taken over the JSON text, not over its Base64 form.
 */
#include "features/card/card_link.h"

#include <array>

#include "base/sha256.h"
#include "shapes/codec.h"
#include "records/text_case.h"

namespace quillory {
namespace {

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each encoded code point
// counts once: "名" is three bytes and counts 1, "é" is two bytes and counts 1.
size_t code_points(std::string_view text) {
  size_t count = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

Result<void, CommandError> validate_public_card(const PublicCardV1& card) {
  if (card.version != 1) return CommandError::validation("仅支持公开名片协议版本 1。");
  const size_t name_length = code_points(trim_white_space(card.name));
  if (name_length == 0 || name_length > kPublicCardNameMax) {
    return CommandError::validation("公开名片姓名必须为 1 到 100 个字符。");
  }
  // Checked in this order, so when several fields are too long the first listed one is reported;
  // these texts are counted untrimmed.
  const std::array<std::pair<std::string_view, const std::optional<std::string>*>, 5> optional = {{
      {"title", &card.title},
      {"organization", &card.organization},
      {"phone", &card.phone},
      {"email", &card.email},
      {"wechat", &card.wechat},
  }};
  for (const auto& [key, value] : optional) {
    if (*value && code_points(**value) > kPublicCardFieldMax) {
      return CommandError::validation("公开名片字段 " + std::string(key) + " 超过 200 个字符。");
    }
  }
  return {};
}

std::string base64url(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  // Sized for the padded length, which is never less than the unpadded output: 4 bytes reserve 8
  // and use 6.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  auto byte = [&](size_t at) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    out.push_back(kAlphabet[(group >> 18) & 63]);
    out.push_back(kAlphabet[(group >> 12) & 63]);
    out.push_back(kAlphabet[(group >> 6) & 63]);
    out.push_back(kAlphabet[group & 63]);
  }
  const size_t rest = bytes.size() - i;
  // One trailing byte yields two characters and two yield three, with no "=" added. For "f" (0x66)
  // the group is 0x660000, whose top sextets are 25 and 32, giving "Zg".
  if (rest == 1) {
    const uint32_t group = byte(i) << 16;
    out.push_back(kAlphabet[(group >> 18) & 63]);
    out.push_back(kAlphabet[(group >> 12) & 63]);
  } else if (rest == 2) {
    const uint32_t group = (byte(i) << 16) | (byte(i + 1) << 8);
    out.push_back(kAlphabet[(group >> 18) & 63]);
    out.push_back(kAlphabet[(group >> 12) & 63]);
    out.push_back(kAlphabet[(group >> 6) & 63]);
  }
  return out;
}

std::string card_digest(std::string_view bytes) { return sha256_hex(bytes).substr(0, 16); }

Result<std::string, CommandError> encode_public_card(const PublicCardV1& card) {
  Result<void, CommandError> valid = validate_public_card(card);
  if (!valid.ok()) return std::move(valid).error();
  // The shape writer cannot fail: every text is written, invalid UTF-8 as U+FFFD.
  const std::string json = to_json_text(card);
  std::string link(kPublicCardLinkPrefix);
  link += base64url(json);
  link += '.';
  link += card_digest(json);
  return link;
}

}  // namespace quillory
