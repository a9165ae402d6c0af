/*
 * Wraps an answer's already serialised JSON in the ok/value or ok/error object by joining texts,
 * without parsing the answer.
 */
#include "linux/bridge/reply_envelope.h"

#include "json/writer.h"

namespace quillory {

std::string envelope_for(const InvokeAnswer& answer) {
  // The answer's text is spliced in verbatim, so it must already be exactly one JSON value.
  std::string out = answer.is_resolved() ? R"({"ok":true,"value":)" : R"({"ok":false,"error":)";
  out += answer.json;
  out += '}';
  return out;
}

std::string value_envelope(const json::Value& value) {
  return envelope_for(InvokeAnswer::resolved(json::to_compact(value)));
}

std::string refusal_envelope(std::string_view text) {
  return envelope_for(InvokeAnswer::rejected_text(text));
}

}  // namespace quillory
