#pragma once

// A table of command rows, found by name. The program's own table, which joins every
// feature's rows, is app/command_table.h; tests build tables of the rows they exercise.

#include <cstddef>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dispatch/command_binding.h"

namespace quillory {

class CommandTable {
 public:
  explicit CommandTable(std::vector<CommandDefinition> definitions);

  // The row of exactly this name (bytes, case-sensitive); null when there is none.
  const CommandDefinition* find(std::string_view name) const;
  std::span<const CommandDefinition> definitions() const { return definitions_; }

 private:
  std::vector<CommandDefinition> definitions_;
  std::unordered_map<std::string_view, size_t> by_name_;
};

}  // namespace quillory
