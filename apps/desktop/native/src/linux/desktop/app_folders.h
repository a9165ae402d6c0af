#pragma once

// The program's two folders: the local data folder (cache database, web storage) under the
// user's data home, and the configuration folder (selection file, legacy database) under
// the user's configuration home, each named after the application identifier. The data
// folder is not the cache folder: the cache database holds writes that have not reached
// the workspace yet, and the desktop may wipe cache folders at will.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quillory {

struct AppFolders {
  std::filesystem::path data;
  std::filesystem::path config;
};

// Joins the identifier to each base (the XDG data and configuration homes). A base that is
// empty or not absolute cannot be used and is an error.
Result<AppFolders, std::string> resolve_app_folders(std::string_view data_home,
                                                    std::string_view config_home);

// Creates the folder and its missing parents; the folder itself is made readable by its
// owner alone (0700). A folder that already exists is kept as it is.
Result<void, std::string> create_private_folder(const std::filesystem::path& folder);

}  // namespace quillory
