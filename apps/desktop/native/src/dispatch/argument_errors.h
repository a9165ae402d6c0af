#pragma once

// The texts with which a call is refused before its body runs: a missing or malformed
// argument, raw bytes where JSON was expected, an application state that is not there.
// The page shows them as they are, so their wording is fixed.

#include <string>
#include <string_view>

namespace quillory {

// "invalid args `<key>` for command `<command>`: <detail>".
std::string argument_error_text(std::string_view key, std::string_view command,
                                std::string_view detail);
// "command <command> missing required key <key>".
std::string missing_key_detail(std::string_view command, std::string_view key);
// "command <command> expected a value for key <key> but the IPC call used a bytes payload".
std::string raw_bytes_detail(std::string_view command, std::string_view key);
// Names the field `state` and the command.
std::string missing_state_text(std::string_view command);

}  // namespace quillory
