#include "linux/desktop/app_folders.h"

#include "base/os_error.h"
#include "linux/desktop/app_identity.h"
#include "storage/file_system.h"
#include "storage/folder_creation.h"

namespace quillory {
namespace {

Result<std::filesystem::path, std::string> app_folder_under(std::string_view base,
                                                            std::string_view what) {
  std::filesystem::path root(base);
  if (base.empty() || !root.is_absolute()) {
    std::string message = "无法确定";
    message += what;
    message += "：路径 \"";
    message += base;
    message += "\" 不是绝对路径";
    return message;
  }
  return root / std::string(kAppIdentifier);
}

std::string creation_failure(const std::filesystem::path& folder, int errnum) {
  return "无法创建目录 " + folder.string() + "：" + os_error_text(errnum);
}

}  // namespace

Result<AppFolders, std::string> resolve_app_folders(std::string_view data_home,
                                                    std::string_view config_home) {
  auto data = app_folder_under(data_home, "应用数据目录");
  if (!data) return std::move(data).error();
  auto config = app_folder_under(config_home, "应用配置目录");
  if (!config) return std::move(config).error();
  return AppFolders{std::move(data).value(), std::move(config).value()};
}

Result<void, std::string> create_private_folder(const std::filesystem::path& folder) {
  // Made as every folder the program makes by path is: each new folder flushed into the one
  // it was made in, so that it survives a power cut before anything is written into it.
  RealFileSystem fs;
  const auto parent = folder.parent_path();
  if (!parent.empty()) {
    if (FsStatus made = make_folder_all(fs, parent.string()); !made.ok()) {
      return creation_failure(parent, made.error().code);
    }
  }
  if (FsStatus made = make_folder_all(fs, folder.string(), 0700); !made.ok()) {
    return creation_failure(folder, made.error().code);
  }
  return {};
}

}  // namespace quillory
