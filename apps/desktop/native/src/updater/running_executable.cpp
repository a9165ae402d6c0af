/*
 * Finds the running program's path by reading the Linux /proc/self/exe link, returning the system
 * error text when that fails.
 */
#include "updater/running_executable.h"

#include <system_error>

namespace quillory {

Result<std::filesystem::path, std::string> running_executable() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "无法确定程序路径：" + error.message();
  return path;
}

}  // namespace quillory
