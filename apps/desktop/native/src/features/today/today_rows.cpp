#include "features/today/today_rows.h"

#include "dispatch/command_binding.h"
#include "dispatch/unbuilt.h"

namespace quillory {
namespace {

using unbuilt::kActivity;

}  // namespace

std::vector<CommandDefinition> today_rows() {
  return {
      command<kActivity<>>("get_today_overview"),
  };
}

}  // namespace quillory
