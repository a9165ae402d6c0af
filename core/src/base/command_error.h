#pragma once

// The one failure value of the program: a code, a sentence for the user, whether the same
// request may succeed later, and an optional context map (kept sorted by key bytes).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/value.h"

namespace quillory {

// The order is part of the contract: the number is the position.
enum class ErrorCode : uint8_t {
  Validation = 0,
  NotFound = 1,
  Conflict = 2,
  WorkspaceUnavailable = 3,
  PermissionDenied = 4,
  CorruptData = 5,
  Unsupported = 6,
  Internal = 7,
};

// "validation", "not_found", ... as the page sees them.
std::string_view error_code_text(ErrorCode code);
// The code's name as a JSON string value.
json::Value error_code_name(ErrorCode code);

struct CommandError {
  ErrorCode code = ErrorCode::Internal;
  std::string message;
  bool retryable = false;
  // Sorted by key bytes, each key once.
  std::vector<std::pair<std::string, json::Value>> context;

  CommandError() = default;
  CommandError(ErrorCode c, std::string m, bool r) : code(c), message(std::move(m)), retryable(r) {}

  // Core constructors: retryable exactly for workspace_unavailable.
  static CommandError make(ErrorCode c, std::string m) {
    return CommandError(c, std::move(m), c == ErrorCode::WorkspaceUnavailable);
  }
  static CommandError validation(std::string m) { return make(ErrorCode::Validation, std::move(m)); }
  static CommandError conflict(std::string m) { return make(ErrorCode::Conflict, std::move(m)); }
  static CommandError unavailable(std::string m) {
    return make(ErrorCode::WorkspaceUnavailable, std::move(m));
  }
  static CommandError corrupt(std::string m) { return make(ErrorCode::CorruptData, std::move(m)); }
  static CommandError unsupported(std::string m) { return make(ErrorCode::Unsupported, std::move(m)); }
  // The command layer's shorthand: a body's own sentence goes out as internal.
  static CommandError internal(std::string m) { return make(ErrorCode::Internal, std::move(m)); }

  // Adds or replaces a context entry, keeping the map sorted.
  void set_context(std::string key, json::Value value);

  bool operator==(const CommandError& other) const;
};

// The error object: code, context (only when not empty), message, retryable, sorted by key.
json::Value command_error_to_json(const CommandError& error);
// What a failed invocation is rejected with: the error object, or, should building it ever
// fail, a JSON string with the failure's text.
json::Value command_error_to_invoke_error(CommandError error);


}  // namespace quillory
