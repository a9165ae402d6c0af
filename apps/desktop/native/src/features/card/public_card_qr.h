#pragma once

// generate_public_card_qr: a card as its share link and the QR code of that link.

#include <string>

#include "base/command_error.h"
#include "base/result.h"
#include "features/card/public_card.h"

namespace quillory {

struct PublicCardQr {
  std::string url;
  std::string svg;
  bool operator==(const PublicCardQr&) const = default;
};
void write_json(const PublicCardQr& qr, std::string& out);

inline constexpr std::string_view kCardQrFailedPrefix = "公开名片内容无法生成二维码：";

// Touches no file and no clock: the same card always gives the same link and picture.
Result<PublicCardQr> generate_public_card_qr(PublicCardV1 card);

}  // namespace quillory
