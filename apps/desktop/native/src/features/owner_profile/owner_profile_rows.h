#pragma once

// The command rows of the owner profile: read and update.

#include <vector>

namespace quillory {

struct CommandDefinition;

std::vector<CommandDefinition> owner_profile_rows();

}  // namespace quillory
