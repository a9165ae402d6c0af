/*
 * Parses the bridge script's JSON text into a message. It accepts only an object with a string
 * kind and a string origin, plus a string name for an invoke. Every other shape gets the same
 * malformed reason.
 */
#include "linux/bridge_message.h"

#include "json/reader.h"

namespace quillory {
namespace {

constexpr std::string_view kMalformed = "invalid bridge message";

}  // namespace

Result<BridgeMessage, std::string> parse_bridge_message(std::string_view text) {
  auto parsed = json::parse_json_value(text);
  if (!parsed.ok() || !parsed->is_object()) return std::string(kMalformed);
  const json::Value& root = parsed.value();
  const json::Value* kind = root.find("kind");
  const json::Value* origin = root.find("origin");
  if (kind == nullptr || !kind->is_string() || origin == nullptr || !origin->is_string()) {
    return std::string(kMalformed);
  }
  BridgeMessage message;
  message.origin = origin->as_string();
  if (kind->as_string() == "ready") {
    message.kind = BridgeMessageKind::Ready;
    return message;
  }
  // Kinds other than ready and invoke are refused, for example {"kind":"other","origin":"x"}.
  if (kind->as_string() != "invoke") return std::string(kMalformed);
  const json::Value* name = root.find("name");
  if (name == nullptr || !name->is_string()) return std::string(kMalformed);
  message.kind = BridgeMessageKind::Invoke;
  message.name = name->as_string();
  const json::Value* args = root.find("args");
  // A missing args key becomes an empty object; an args that is present is kept whatever its type,
  // null included.
  message.args = args == nullptr ? json::Value(json::Object{}) : *args;
  return message;
}

}  // namespace quillory
