#include "dispatch/command_table.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace quillory {

CommandTable::CommandTable(std::vector<CommandDefinition> definitions)
    : definitions_(std::move(definitions)) {
  by_name_.reserve(definitions_.size());
  // Names are unique; should one repeat, the first row keeps it, as an in-order search would.
  for (size_t i = 0; i < definitions_.size(); ++i) by_name_.try_emplace(definitions_[i].name, i);
}

const CommandDefinition* CommandTable::find(std::string_view name) const {
  auto found = by_name_.find(name);
  return found == by_name_.end() ? nullptr : &definitions_[found->second];
}

}  // namespace quillory
