#include "base/os_error.h"

#include <cstring>
#include <string>

namespace quillory {

namespace {

// strerror_r comes in two shapes; overloads on the return type pick whichever the C library
// declared, so the code builds with either.
[[maybe_unused]] const char* pick(int result, const char* buffer) {
  return result == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char* pick(const char* result, const char*) { return result; }

}  // namespace

std::string os_error_text(int errnum) {
  char buffer[256];
  buffer[0] = '\0';
  const char* text = pick(strerror_r(errnum, buffer, sizeof buffer), buffer);
  std::string out;
  if (text != nullptr && text[0] != '\0') {
    out = text;
  } else {
    out = "Unknown error " + std::to_string(errnum);
  }
  out += " (os error ";
  out += std::to_string(errnum);
  out += ')';
  return out;
}

std::string os_error_text(std::string_view call, int errnum) {
  std::string out(call);
  out += ": ";
  out += os_error_text(errnum);
  return out;
}

}  // namespace quillory
