/*
 * Lists the card's one command, generate_public_card_qr, bound with a single argument named card.
 */
#include "features/card/card_rows.h"

#include <string_view>

#include "dispatch/command_binding.h"
#include "features/card/public_card.h"
#include "features/card/public_card_qr.h"

namespace quillory {

// Names the argument type for the command binding.
template <>
struct RecordTypeName<PublicCardV1> {
  static constexpr std::string_view value = "PublicCardV1";
};

std::vector<CommandDefinition> card_rows() {
  return {
      command<&generate_public_card_qr>("generate_public_card_qr", {"card"}, Reads{}, Writes{}),
  };
}

}  // namespace quillory
