/*
 * Answers generate_public_card_qr with the card's share link and an SVG QR code of that link,
 * written as JSON with url before svg.
 */
#include "features/card/public_card_qr.h"

#include <utility>

#include "features/card/card_link.h"
#include "features/card/card_qr.h"
#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;

constexpr auto kShape = shapes::shape<PublicCardQr>("PublicCardQr",
                                                    field("url", &PublicCardQr::url),
                                                    field("svg", &PublicCardQr::svg));

const shapes::Registered kRegistered(kShape);

}  // namespace

void write_json(const PublicCardQr& qr, std::string& out) { kShape.write(qr, out); }

// Validation errors pass through unchanged; a link too long for any QR version becomes a
// validation error carrying the encoder's text after kCardQrFailedPrefix.
Result<PublicCardQr> generate_public_card_qr(PublicCardV1 card) {
  Result<std::string, CommandError> link = encode_public_card(card);
  if (!link.ok()) return std::move(link).error();
  Result<QrSymbol, std::string> symbol = encode_qr(*link);
  if (!symbol.ok()) {
    return CommandError::validation(std::string(kCardQrFailedPrefix) + symbol.error());
  }
  return PublicCardQr{std::move(link).value(), qr_svg(*symbol)};
}

}  // namespace quillory
