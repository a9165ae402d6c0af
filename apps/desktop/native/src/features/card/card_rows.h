#pragma once

// The command rows of the public card: its share link and QR code.

#include <vector>

namespace quillory {

struct CommandDefinition;

std::vector<CommandDefinition> card_rows();

}  // namespace quillory
