/*
 * Maps each error code to the name the page sees and turns a CommandError into its JSON error
 * object. `set_context` keeps the context vector sorted as it inserts, while
 * `command_error_to_json` sorts its own copy of the entries, so entries pushed straight onto the
 * vector still come out in key order. `command_error_to_invoke_error` wraps that conversion so a
 * thrown exception becomes a plain JSON string instead of leaving the function.
 */
#include "base/command_error.h"

#include <algorithm>
#include <exception>

namespace quillory {

std::string_view error_code_text(ErrorCode code) {
  switch (code) {
    case ErrorCode::Validation:
      return "validation";
    case ErrorCode::NotFound:
      return "not_found";
    case ErrorCode::Conflict:
      return "conflict";
    case ErrorCode::WorkspaceUnavailable:
      return "workspace_unavailable";
    case ErrorCode::PermissionDenied:
      return "permission_denied";
    case ErrorCode::CorruptData:
      return "corrupt_data";
    case ErrorCode::Unsupported:
      return "unsupported";
    case ErrorCode::Internal:
      return "internal";
  }
  // Reached only when `code` holds a value with no named enumerator, such as one cast from 9; such
  // a value is reported as "internal".
  return "internal";
}

json::Value error_code_name(ErrorCode code) { return json::Value(error_code_text(code)); }

void CommandError::set_context(std::string key, json::Value value) {
  // Binary search for the first entry whose key is not less than `key`; this relies on the vector
  // already being sorted. With keys {"a", "b"}, the key "ab" lands before "b". An equal key found
  // there is overwritten, so each key stays once.
  auto at = std::lower_bound(context.begin(), context.end(), key,
                             [](const auto& entry, const std::string& k) { return entry.first < k; });
  if (at != context.end() && at->first == key) {
    at->second = std::move(value);
  } else {
    context.emplace(at, std::move(key), std::move(value));
  }
}

bool CommandError::operator==(const CommandError& other) const {
  return code == other.code && message == other.message && retryable == other.retryable &&
         context == other.context;
}

json::Value command_error_to_json(const CommandError& error) {
  // The members go in already sorted by key bytes: code, context, message, retryable.
  json::Object object;
  // Four is the most members the object can have.
  object.reserve(4);
  object.push_back({"code", error_code_name(error.code)});
  if (!error.context.empty()) {
    json::Object context;
    context.reserve(error.context.size());
    for (const auto& [key, value] : error.context) context.push_back({key, value});
    // Entries set directly on the vector may be out of order or repeated.
    json::sort_members(context);
    // "context" sorts between "code" and "message", so pushing members in this order keeps the
    // whole object sorted without a final sort.
    object.push_back({"context", json::Value(std::move(context))});
  }
  object.push_back({"message", json::Value(error.message)});
  object.push_back({"retryable", json::Value(error.retryable)});
  return json::Value(std::move(object));
}

// Both catch arms return a JSON string, so a failure while building the object never escapes to
// the caller.
json::Value command_error_to_invoke_error(CommandError error) {
  try {
    return command_error_to_json(error);
  } catch (const std::exception& failure) {
    return json::Value(std::string(failure.what()));
  } catch (...) {
    return json::Value(std::string("unknown failure while building the error object"));
  }
}

}  // namespace quillory
