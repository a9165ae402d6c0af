/*
 * Builds the fixed refusal texts by appending their pieces to one string in turn.
 * missing_key_detail and raw_bytes_detail give the detail that argument_error_text puts after its
 * colon, while missing_state_text stands on its own.
 */
#include "dispatch/argument_errors.h"

namespace quillory {

std::string argument_error_text(std::string_view key, std::string_view command,
                                std::string_view detail) {
  // For example, key "id", command "get_person" and detail "x" give "invalid args `id` for command
  // `get_person`: x".
  std::string text = "invalid args `";
  text += key;
  text += "` for command `";
  text += command;
  text += "`: ";
  text += detail;
  return text;
}

std::string missing_key_detail(std::string_view command, std::string_view key) {
  std::string text = "command ";
  text += command;
  text += " missing required key ";
  text += key;
  return text;
}

std::string raw_bytes_detail(std::string_view command, std::string_view key) {
  std::string text = "command ";
  text += command;
  text += " expected a value for key ";
  text += key;
  text += " but the IPC call used a bytes payload";
  return text;
}

std::string missing_state_text(std::string_view command) {
  std::string text = "application state for field `state` of command `";
  text += command;
  text += "` is not registered";
  return text;
}

}  // namespace quillory
