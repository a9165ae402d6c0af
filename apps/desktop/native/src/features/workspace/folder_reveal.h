#pragma once

// Showing a folder in the desktop's file manager. The command checks that the path names
// an existing folder and hands its canonical form to the revealer that the shell installed
// at start; the revealer asks the desktop without a shell and answers once the file manager
// or a handler was started, or why none could be. Failures are plain texts.

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "storage/file_system.h"

namespace quillory {

class FolderRevealer {
 public:
  virtual ~FolderRevealer() = default;
  // Asks the desktop to show `folder` (canonical, an existing folder) and returns once the
  // request was made: a success only when a file manager or handler took it. The error is
  // the detail of why none could be started.
  virtual Result<void, std::string> reveal(const std::string& folder) = 0;
};

// The shell's revealer for the whole process; none until it is installed.
void install_folder_revealer(std::shared_ptr<FolderRevealer> revealer);

inline constexpr std::string_view kNoRevealerDetail = "no file manager is available";

// The body of `open_workspace_in_finder`.
Result<void, std::string> open_workspace_in_finder(std::string path);
Result<void, std::string> open_workspace_in_finder(FileSystem& fs, FolderRevealer* revealer,
                                                   const std::string& path);

}  // namespace quillory
