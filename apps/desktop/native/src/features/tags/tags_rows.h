#pragma once

// The command rows of tags: list, profile, create, update, delete.

#include <vector>

namespace quillory {

struct CommandDefinition;

std::vector<CommandDefinition> tags_rows();

}  // namespace quillory
