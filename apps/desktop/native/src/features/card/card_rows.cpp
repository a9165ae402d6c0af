#include "features/card/card_rows.h"

#include <string_view>

#include "dispatch/command_binding.h"
#include "dispatch/unbuilt.h"
#include "features/card/public_card.h"

namespace quillory {

template <>
struct RecordTypeName<PublicCardV1> {
  static constexpr std::string_view value = "PublicCardV1";
};

namespace {

using unbuilt::kPeopleStateless;

}  // namespace

std::vector<CommandDefinition> card_rows() {
  return {
      command<kPeopleStateless<PublicCardV1>>("generate_public_card_qr", {"card"}),
  };
}

}  // namespace quillory
