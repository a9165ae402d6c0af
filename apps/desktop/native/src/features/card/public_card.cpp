/*
 * Declares the JSON shape of PublicCardV1 once and uses it both to read the page's argument and to
 * write the card JSON carried by the share link.
 */
#include "features/card/public_card.h"

#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using C = PublicCardV1;

// Field order is both the write order and the order of keys listed in errors. strict makes unknown
// keys an error, and card_id accepts any UUID form the parser reads, as the tests show.
constexpr auto kShape =
    shapes::shape<C>("PublicCardV1",
                       field("version", &C::version),
                       field("card_id", &C::card_id).as(shapes::kind::AnyFormUuid{}),
                       field("name", &C::name),
                       field("title", &C::title).optional().omit_when_none(),
                       field("organization", &C::organization).optional().omit_when_none(),
                       field("phone", &C::phone).optional().omit_when_none(),
                       field("email", &C::email).optional().omit_when_none(),
                       field("wechat", &C::wechat).optional().omit_when_none())
        .strict();

const shapes::Registered kRegistered(kShape);

}  // namespace

std::optional<std::string> read_json(const json::Value& value, PublicCardV1& out) {
  return kShape.read(value, out);
}

void write_json(const PublicCardV1& card, std::string& out) { kShape.write(card, out); }

}  // namespace quillory
