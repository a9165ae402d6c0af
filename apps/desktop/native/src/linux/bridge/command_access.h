#pragma once

// Where a call from the page goes. The program's own commands (plain snake_case names)
// go to the dispatcher when they come from the program's own origin; shell operations
// ("<plugin>:<command>") go to the shell when they are granted; everything else, and
// anything at all from another origin, is refused with "Command <name> not allowed by ACL".

#include <string>
#include <string_view>

namespace quillory {

enum class CommandRoute { Dispatcher, Shell, Refused };

struct CommandAccess {
  CommandRoute route = CommandRoute::Refused;
  std::string refusal;  // the refusal text when refused
};

bool is_shell_command_name(std::string_view name);
CommandAccess check_command_access(std::string_view name, bool from_app_origin);

// "Command <name> not allowed by ACL" / "Command <name> not found".
std::string not_allowed_text(std::string_view name);
std::string not_found_text(std::string_view name);

}  // namespace quillory
