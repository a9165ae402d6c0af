#pragma once

// The command rows of persons: list, read, profile, create, update, delete and the batch update.

#include <vector>

namespace quillory {

struct CommandDefinition;

std::vector<CommandDefinition> people_rows();

}  // namespace quillory
