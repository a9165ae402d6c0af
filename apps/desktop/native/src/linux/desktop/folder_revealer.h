#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/result.h"
#include "features/workspace/folder_reveal.h"

namespace quillory {

// The two ways of showing a folder, in the order they are tried. Each answers once the
// desktop was asked, with why it could not be when it could not.
struct RevealRoutes {
  // The file manager on the session bus (org.freedesktop.FileManager1.ShowFolders).
  std::function<Result<void, std::string>(const std::string& uri)> show_folders;
  // The desktop's default handler for the folder's file:// address.
  std::function<Result<void, std::string>(const std::string& uri)> open_with_default_handler;
};

// Tries the file manager, then the default handler; the answer names why neither could be
// started. Never reports a success it cannot know.
Result<void, std::string> reveal_through(const RevealRoutes& routes, const std::string& uri);

// The desktop's routes. Both are asked with the path as an argument, never through a shell,
// on the window's thread; the caller (a worker thread) waits for the answer.
RevealRoutes desktop_reveal_routes();

// Shows a folder through `routes` and answers only after the attempt.
std::shared_ptr<FolderRevealer> make_desktop_folder_revealer(
    RevealRoutes routes = desktop_reveal_routes());

}  // namespace quillory
