#pragma once

// The command rows of relationship types: list, create, update, delete.

#include <vector>

namespace quillory {

struct CommandDefinition;

std::vector<CommandDefinition> relationship_types_rows();

}  // namespace quillory
