#pragma once
#include <string>
#include <string_view>
namespace quillory {
// "<strerror text> (os error N)", the tail of every message about a failed system call.
std::string os_error_text(int errnum);
// "<call>: <strerror text> (os error N)": which call failed, and why.
std::string os_error_text(std::string_view call, int errnum);
}  // namespace quillory
