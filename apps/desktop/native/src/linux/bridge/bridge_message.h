#pragma once

// One message from the page's bridge script: a call ("invoke", with the command name, the
// argument object and the origin the script runs on), the page saying that it is ready
// for events ("ready"), or the page's report of its own state ("state", the report in the
// arguments; see page_state.h).

#include <string>
#include <string_view>

#include "base/result.h"
#include "json/value.h"

namespace quillory {

inline constexpr std::string_view kAppOrigin = "quillory://app";

// The largest message the page may post: a 25 MiB upload written as a JSON array of byte
// numbers takes up to about 100 MiB of text. A larger one is refused with this text before
// anything is read from it.
inline constexpr size_t kBridgeMessageLimit = size_t{128} << 20;
inline constexpr std::string_view kBridgeMessageTooLarge =
    "bridge message too large: the limit is 128 MiB";

enum class BridgeMessageKind { Invoke, Ready, State };

struct BridgeMessage {
  BridgeMessageKind kind = BridgeMessageKind::Invoke;
  std::string name;
  // The arguments as the JSON text the page sent ("{}" when it gave none), checked but not
  // built into a value: the command decides how to read them.
  std::string args_text;
  std::string origin;  // "<scheme>://<host>" of the sending document

  // The arguments as a value, for the shell's own operations.
  json::Value args_value() const;
};

// The JSON text the script posted; anything else is refused with a reason. A text over
// kBridgeMessageLimit is refused with kBridgeMessageTooLarge.
Result<BridgeMessage, std::string> parse_bridge_message(std::string_view text);

}  // namespace quillory
