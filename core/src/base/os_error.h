#pragma once
#include <string>
namespace quillory {
// "<strerror text> (os error N)", the tail of every message about a failed system call.
std::string os_error_text(int errnum);
}  // namespace quillory
