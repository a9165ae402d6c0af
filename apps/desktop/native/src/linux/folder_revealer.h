#pragma once

#include <memory>

#include "features/workspace/folder_reveal.h"

namespace quillory {

// Shows a folder through the desktop's file manager (org.freedesktop.FileManager1 on the
// session bus), falling back to the default handler of its file:// address. Both are
// asked asynchronously with the path as an argument, never through a shell.
std::shared_ptr<FolderRevealer> make_desktop_folder_revealer();

}  // namespace quillory
