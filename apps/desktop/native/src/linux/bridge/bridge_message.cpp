#include "linux/bridge/bridge_message.h"

#include <optional>

#include "json/cursor.h"
#include "json/reader.h"

namespace quillory {
namespace {

constexpr std::string_view kMalformed = "invalid bridge message";

// A top-level text member, or none when it holds anything else.
std::optional<std::string> text_member(json::Cursor& cursor, bool& ok) {
  if (cursor.peek() != '"') {
    ok = cursor.pass_value().ok();
    return std::nullopt;
  }
  auto text = cursor.parse_string();
  ok = text.ok();
  if (!ok) return std::nullopt;
  return std::move(text).value();
}

}  // namespace

Result<BridgeMessage, std::string> parse_bridge_message(std::string_view text) {
  if (text.size() > kBridgeMessageLimit) return std::string(kBridgeMessageTooLarge);
  // Read member by member: the arguments are kept as their text and checked without
  // building a value per element, as an upload's byte array may hold millions of them.
  // A repeated member counts by its last appearance, as for every parsed object.
  json::Cursor cursor(text);
  std::optional<std::string> kind, name, origin;
  std::optional<std::string_view> args;
  if (cursor.peek() != '{' || !cursor.begin_object().ok()) return std::string(kMalformed);
  std::string key;
  for (;;) {
    auto more = cursor.next_key(key);
    if (!more.ok()) return std::string(kMalformed);
    if (!more.value()) break;
    if (!cursor.member_colon().ok()) return std::string(kMalformed);
    bool ok = true;
    if (key == "kind") {
      kind = text_member(cursor, ok);
    } else if (key == "name") {
      name = text_member(cursor, ok);
    } else if (key == "origin") {
      origin = text_member(cursor, ok);
    } else if (key == "args") {
      cursor.peek();
      const size_t start = cursor.offset();
      ok = cursor.pass_value().ok();
      args = text.substr(start, cursor.offset() - start);
    } else {
      ok = cursor.pass_value().ok();
    }
    if (!ok) return std::string(kMalformed);
  }
  if (!cursor.end_object().ok() || !cursor.finish().ok()) return std::string(kMalformed);
  if (!kind || !origin) return std::string(kMalformed);
  BridgeMessage message;
  message.origin = std::move(*origin);
  if (*kind == "ready") {
    message.kind = BridgeMessageKind::Ready;
    return message;
  }
  if (*kind == "state") {
    message.kind = BridgeMessageKind::State;
    message.args_text = args ? std::string(*args) : std::string("{}");
    return message;
  }
  if (*kind != "invoke" || !name) return std::string(kMalformed);
  message.kind = BridgeMessageKind::Invoke;
  message.name = std::move(*name);
  message.args_text = args ? std::string(*args) : std::string("{}");
  return message;
}

json::Value BridgeMessage::args_value() const {
  auto parsed = json::parse_json_value(args_text);
  return parsed.ok() ? std::move(parsed).value() : json::Value(json::Object{});
}

}  // namespace quillory
