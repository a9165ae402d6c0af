#pragma once

// The 86 commands of the page, every feature's rows joined, in the order in which names are
// compared: by length, and within one length in a fixed order. A name that is not in this
// table is not a command.

#include <cstddef>

#include "dispatch/command_table.h"

namespace quillory {

inline constexpr size_t kCommandCount = 86;
// Every command name is 9 to 25 bytes long.
inline constexpr size_t kShortestCommandName = 9;
inline constexpr size_t kLongestCommandName = 25;

// The program's commands.
const CommandTable& command_table();

}  // namespace quillory
