#pragma once

// One message from the page's bridge script: a call ("invoke", with the command name, the
// argument object and the origin the script runs on) or the page saying that it is ready
// for events ("ready").

#include <string>
#include <string_view>

#include "base/result.h"
#include "json/value.h"

namespace quillory {

inline constexpr std::string_view kAppOrigin = "quillory://app";

enum class BridgeMessageKind { Invoke, Ready };

struct BridgeMessage {
  BridgeMessageKind kind = BridgeMessageKind::Invoke;
  std::string name;
  json::Value args;    // an empty object when the page gave none
  std::string origin;  // "<scheme>://<host>" of the sending document
};

// The JSON text the script posted; anything else is refused with a reason.
Result<BridgeMessage, std::string> parse_bridge_message(std::string_view text);

}  // namespace quillory
