#include "linux/webview/opener_scope.h"

#include <array>

namespace quillory {

namespace {

// A mail client reads headers, attachments and further recipients from what follows the
// address ("?attach=", "&cc=", "a@b,c@d"), and percent escapes can spell any of them, so
// a mail address is one local part, one "@" and one domain, with none of those characters.
bool is_plain_mail_address(std::string_view address) {
  constexpr std::string_view kRefused = "?&#%,;@<>\"\\";
  const std::size_t at = address.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == address.size()) return false;
  for (std::size_t i = 0; i < address.size(); ++i) {
    const auto byte = static_cast<unsigned char>(address[i]);
    if (i == at) continue;
    if (byte <= 0x20 || byte == 0x7f) return false;
    if (kRefused.find(static_cast<char>(byte)) != std::string_view::npos) return false;
  }
  return true;
}

// A dialler reads more than the number from what follows it (";ext=", "?attach=", "%3B" for
// ";"), so a telephone address is the number in dialling characters and nothing else.
bool is_plain_phone_number(std::string_view number) {
  constexpr std::string_view kDialling = "0123456789+-().";
  bool digit = false;
  for (const char c : number) {
    if (kDialling.find(c) == std::string_view::npos) return false;
    if (c >= '0' && c <= '9') digit = true;
  }
  return digit;
}

}  // namespace

bool opener_allows(std::string_view url) {
  constexpr std::string_view kMail = "mailto:";
  if (url.substr(0, kMail.size()) == kMail) return is_plain_mail_address(url.substr(kMail.size()));
  constexpr std::string_view kTel = "tel:";
  if (url.substr(0, kTel.size()) == kTel) return is_plain_phone_number(url.substr(kTel.size()));
  constexpr std::array<std::string_view, 2> kPrefixes = {"http://", "https://"};
  for (std::string_view prefix : kPrefixes) {
    if (url.size() > prefix.size() && url.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

std::string opener_refusal_text(std::string_view url) {
  return "Not allowed to open url " + std::string(url);
}

}  // namespace quillory
