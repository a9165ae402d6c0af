#pragma once

// One call from the page as the dispatcher sees it, and the one answer it gets.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "json/value.h"

namespace quillory {

// The shell may hand over raw bytes instead of JSON arguments.
struct RawBytes {
  std::string bytes;
};

// The arguments as the JSON text the page sent, already checked: each command reads the
// keys it takes from the text, so an upload's byte array never becomes a value per byte.
struct ArgumentsText {
  std::string json;
};

// Normally a JSON object whose keys are argument keys.
using InvokeArguments = std::variant<json::Value, RawBytes, ArgumentsText>;

struct InvokeAnswer {
  enum class Kind : uint8_t { Resolved, Rejected };

  Kind kind = Kind::Rejected;
  // The JSON text the page receives: the result when resolved; when rejected, the error
  // object or a JSON string. Always valid JSON (bad UTF-8 is written as U+FFFD).
  std::string json;

  static InvokeAnswer resolved(std::string json_text);
  static InvokeAnswer rejected(const json::Value& value);
  static InvokeAnswer rejected_text(std::string_view text);

  bool is_resolved() const { return kind == Kind::Resolved; }
  bool operator==(const InvokeAnswer&) const = default;
};

// What the shell answers for a name that is no command: "Command <name> not found".
InvokeAnswer command_not_found(std::string_view name);

}  // namespace quillory
