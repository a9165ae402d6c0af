#pragma once

// Raw bytes held in a std::string. A type of their own, so that a Result can carry bytes
// as its value and a plain-text reason as its error.

#include <string>

namespace quillory {

struct ByteString {
  std::string bytes;
};

}  // namespace quillory
