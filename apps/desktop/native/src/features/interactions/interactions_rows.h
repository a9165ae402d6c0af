#pragma once

// The command rows of interactions: list, create, update, delete.

#include <vector>

namespace quillory {

struct CommandDefinition;

std::vector<CommandDefinition> interactions_rows();

}  // namespace quillory
