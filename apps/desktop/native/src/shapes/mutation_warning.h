#pragma once

// One warning of a write result, such as the note that a write was queued on this machine
// because the workspace could not be written.

#include <string>

namespace quillory {

struct MutationWarning {
  std::string code;
  std::string message;
  bool operator==(const MutationWarning&) const = default;
};

void write_json(const MutationWarning& warning, std::string& out);

}  // namespace quillory
