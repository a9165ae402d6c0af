#pragma once

// The command rows of the workspace: create, initialize, open, preview, rescan, status, diagnostics, pending writes, show the folder.

#include <vector>

namespace quillory {

struct CommandDefinition;

std::vector<CommandDefinition> workspace_rows();

}  // namespace quillory
