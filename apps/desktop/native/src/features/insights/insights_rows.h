#pragma once

// The command rows of streaks, heatmap, mood statistics, insights and achievements.

#include <vector>

namespace quillory {

struct CommandDefinition;

std::vector<CommandDefinition> insights_rows();

}  // namespace quillory
