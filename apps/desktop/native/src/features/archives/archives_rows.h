#pragma once

// The command rows of archives: list, read, parse, preview, create, apply to a person, delete.

#include <vector>

namespace quillory {

struct CommandDefinition;

std::vector<CommandDefinition> archives_rows();

}  // namespace quillory
