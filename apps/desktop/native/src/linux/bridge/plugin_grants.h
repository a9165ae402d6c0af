#pragma once

// The shell operations that the page in window "main", served from the program's own
// origin, may call: 103 commands of 13 plugins, each named "<plugin>:<command>". Nothing
// else of the shell is reachable from the page.

#include <span>
#include <string_view>

namespace quillory {

std::span<const std::string_view> granted_plugin_commands();
bool is_granted_plugin_command(std::string_view name);

}  // namespace quillory
