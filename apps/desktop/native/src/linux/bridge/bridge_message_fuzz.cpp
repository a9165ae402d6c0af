// The text the page posts is read member by member, without building the arguments; the
// result must be what reading the whole text as one JSON value says: the same acceptance,
// the same kind, name and origin, and arguments that read as the same value.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "json/reader.h"
#include "json/writer.h"
#include "linux/bridge/bridge_message.h"

namespace quillory {
namespace {

[[noreturn]] void fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "bridge message: %s\ntext: %.*s\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

std::optional<std::string> text_of(const json::Value& object, std::string_view key) {
  const json::Value* member = object.find(key);
  if (member == nullptr || !member->is_string()) return std::nullopt;
  return member->as_string();
}

// The message the whole text describes, or none when it describes no message.
std::optional<BridgeMessage> expected_message(const json::Value& value) {
  if (!value.is_object()) return std::nullopt;
  std::optional<std::string> kind = text_of(value, "kind");
  std::optional<std::string> origin = text_of(value, "origin");
  if (!kind || !origin) return std::nullopt;
  BridgeMessage message;
  message.origin = *origin;
  if (*kind == "ready") {
    message.kind = BridgeMessageKind::Ready;
    return message;
  }
  const json::Value* args = value.find("args");
  if (*kind == "state") {
    message.kind = BridgeMessageKind::State;
    message.args_text = args == nullptr ? "{}" : json::to_compact(*args);
    return message;
  }
  std::optional<std::string> name = text_of(value, "name");
  if (*kind != "invoke" || !name) return std::nullopt;
  message.kind = BridgeMessageKind::Invoke;
  message.name = *name;
  message.args_text = args == nullptr ? "{}" : json::to_compact(*args);
  return message;
}

void check(std::string_view text) {
  Result<BridgeMessage, std::string> read = parse_bridge_message(text);
  Result<json::Value, json::ParseError> whole = json::parse(text);
  if (read.ok() && read->kind != BridgeMessageKind::Ready) {
    // The command, or the page's state report, is read from this text; it must be JSON.
    if (!json::parse_json_value(read->args_text).ok()) fail("arguments that do not read", text);
  }
  if (!whole.ok()) {
    // The arguments are checked from where they begin, so one more level of nesting than a
    // whole value may hold is allowed for them; nothing else may pass.
    if (read.ok() && whole.error().reason != "recursion limit exceeded") {
      fail("accepted a text that is not JSON", text);
    }
    return;
  }
  std::optional<BridgeMessage> expected = expected_message(whole.value());
  if (!expected) {
    if (read.ok()) fail("accepted a text that is no message", text);
    return;
  }
  if (!read.ok()) fail("refused a message", text);
  const BridgeMessage& got = read.value();
  if (got.kind != expected->kind || got.name != expected->name || got.origin != expected->origin) {
    fail("kind, name or origin differ", text);
  }
  if (got.kind != BridgeMessageKind::Ready) {
    auto expected_args = json::parse_json_value(expected->args_text);
    if (!expected_args.ok() || !(got.args_value() == expected_args.value())) {
      fail("arguments differ", text);
    }
  }
}

}  // namespace
}  // namespace quillory

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quillory::check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
