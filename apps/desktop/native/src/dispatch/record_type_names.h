#pragma once

// The names under which the command table lists the record types of its arguments. A
// record type joins here when the command that takes it is built.

#include <string_view>

#include "dispatch/arguments.h"
#include "payloads/public_card.h"

namespace quillory {

template <>
struct RecordTypeName<PublicCardV1> {
  static constexpr std::string_view value = "PublicCardV1";
};

}  // namespace quillory
