#include "features/insights/insights_rows.h"

#include "dispatch/command_binding.h"
#include "dispatch/unbuilt.h"

namespace quillory {
namespace {

using unbuilt::OptionalInt;
using unbuilt::kGraph;

}  // namespace

std::vector<CommandDefinition> insights_rows() {
  return {
      command<kGraph<>>("get_streak"),
      command<kGraph<>>("tick_streak"),
      command<kGraph<OptionalInt, OptionalInt>>("get_heatmap", {"days", "personId"}),
      command<kGraph<>>("get_insights"),
      command<kGraph<>>("get_mood_stats"),
      command<kGraph<>>("get_achievements"),
      command<kGraph<>>("check_achievements"),
  };
}

}  // namespace quillory
