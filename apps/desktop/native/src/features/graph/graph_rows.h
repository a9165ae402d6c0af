#pragma once

// The command rows of the relationship graph, the ego graph, network statistics and bridge people.

#include <vector>

namespace quillory {

struct CommandDefinition;

std::vector<CommandDefinition> graph_rows();

}  // namespace quillory
