#include "storage/file_limits.h"

#include "storage/utf8_text.h"

namespace quillory {

std::string file_too_large_message(std::string_view relative_path) {
  return std::string(kFileTooLargePrefix) + utf8_lossy(relative_path) + " (> " +
         std::to_string(kMaxRecordFileBytes >> 20) + " MiB)";
}

}  // namespace quillory
