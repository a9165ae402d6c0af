#pragma once

// The command rows of relationships between persons: list, create, update, delete.

#include <vector>

namespace quillory {

struct CommandDefinition;

std::vector<CommandDefinition> relationships_rows();

}  // namespace quillory
