#pragma once

// The command rows of projects: list, read, profile, graph, reminders, create, update, delete.

#include <vector>

namespace quillory {

struct CommandDefinition;

std::vector<CommandDefinition> projects_rows();

}  // namespace quillory
