#pragma once

// The command rows of the today overview.

#include <vector>

namespace quillory {

struct CommandDefinition;

std::vector<CommandDefinition> today_rows();

}  // namespace quillory
