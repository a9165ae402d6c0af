/*
 * Builds the two kinds of answer. A resolved answer keeps the JSON text it is given as it is. A
 * rejected answer holds a value written compactly, or a text written as a JSON string.
 */
#include "dispatch/invocation.h"

#include <utility>

#include "json/writer.h"

namespace quillory {

InvokeAnswer InvokeAnswer::resolved(std::string json_text) {
  return InvokeAnswer{Kind::Resolved, std::move(json_text)};
}

InvokeAnswer InvokeAnswer::rejected(const json::Value& value) {
  return InvokeAnswer{Kind::Rejected, json::to_compact(value)};
}

InvokeAnswer InvokeAnswer::rejected_text(std::string_view text) {
  std::string out;
  json::write_string(text, out);
  return InvokeAnswer{Kind::Rejected, std::move(out)};
}

InvokeAnswer command_not_found(std::string_view name) {
  std::string text = "Command ";
  text += name;
  text += " not found";
  return InvokeAnswer::rejected_text(text);
}

}  // namespace quillory
