#pragma once

// The command rows of reminders: list, create, update, delete, complete, snooze, ignore, today and overdue.

#include <vector>

namespace quillory {

struct CommandDefinition;

std::vector<CommandDefinition> reminders_rows();

}  // namespace quillory
