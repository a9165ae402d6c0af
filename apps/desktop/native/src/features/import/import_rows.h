#pragma once

// The command rows of contact import: the previews, the vCard apply and the address book read.

#include <vector>

namespace quillory {

struct CommandDefinition;

std::vector<CommandDefinition> import_rows();

}  // namespace quillory
