#pragma once

// The 85 commands of the page, in the order in which names are compared: by length, and
// within one length in a fixed order. A name that is not in this table is not a command.

#include <cstddef>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dispatch/command_binding.h"

namespace quillory {

inline constexpr size_t kCommandCount = 85;
// Every command name is 9 to 25 bytes long.
inline constexpr size_t kShortestCommandName = 9;
inline constexpr size_t kLongestCommandName = 25;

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

// The program's commands.
const CommandTable& command_table();

}  // namespace quillory
