#pragma once

// The command rows of organizations: list, read, profile, create, update, delete.

#include <vector>

namespace quillory {

struct CommandDefinition;

std::vector<CommandDefinition> organizations_rows();

}  // namespace quillory
