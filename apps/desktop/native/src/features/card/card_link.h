#pragma once

// The share link of a public business card. The card travels inside the link's fragment,
// so the card page decodes it in the browser and the card never reaches a server log:
//   <prefix> base64url(card JSON, no padding) "." first 8 bytes of SHA-256(card JSON), hex

#include <string>
#include <string_view>

#include "base/command_error.h"
#include "base/result.h"
#include "features/card/public_card.h"

namespace quillory {

// The card page is not published yet: ".invalid" names no host anywhere (RFC 2606). The
// card's name, phone and e-mail travel in the link, so it must never point at a host the
// project does not control; replace the host once the page exists.
inline constexpr std::string_view kPublicCardLinkPrefix =
    "https://www.quillory.invalid/products/quillory.html#card=";

inline constexpr size_t kPublicCardNameMax = 100;
inline constexpr size_t kPublicCardFieldMax = 200;

// Version 1, a name of 1 to 100 characters once trimmed, optional fields of at most 200
// characters as sent (characters are code points). The first failure, as validation.
Result<void, CommandError> validate_public_card(const PublicCardV1& card);

// Base64 with the URL-safe alphabet and no "=" padding.
std::string base64url(std::string_view bytes);

// The first 8 bytes of the SHA-256 of the bytes as 16 lowercase hexadecimal digits.
std::string card_digest(std::string_view bytes);

// The link of a valid card; the validation failure otherwise.
Result<std::string, CommandError> encode_public_card(const PublicCardV1& card);

}  // namespace quillory
