/*
 * Checks that a path names an existing folder, then hands its canonical form to a revealer. Every
 * failure becomes a text with a fixed prefix. The one-argument command reads the process-wide
 * revealer under a mutex and forwards to the overload that takes the file system and revealer
 * explicitly.
 */
#include "features/workspace/folder_reveal.h"

#include <mutex>
#include <utility>

namespace quillory {

namespace {

std::mutex g_revealer_mutex;
std::shared_ptr<FolderRevealer> g_revealer;

// Returns a copy of the shared pointer, so a revealer replaced during a reveal stays alive until
// that call returns.
std::shared_ptr<FolderRevealer> installed_revealer() {
  std::lock_guard lock(g_revealer_mutex);
  return g_revealer;
}

}  // namespace

void install_folder_revealer(std::shared_ptr<FolderRevealer> revealer) {
  std::lock_guard lock(g_revealer_mutex);
  g_revealer = std::move(revealer);
}

Result<void, std::string> open_workspace_in_finder(FileSystem& fs, FolderRevealer* revealer,
                                                   const std::string& path) {
  // Canonicalizing first resolves links and "..", so the stat and the revealer both see the real
  // folder.
  FsResult<std::string> canonical = fs.canonicalize(path);
  if (!canonical.ok()) return "仓库目录不存在：" + canonical.error().text();
  FsResult<FileStat> stat = fs.stat(*canonical);
  if (!stat.ok()) return "仓库目录不存在：" + stat.error().text();
  if (stat->type != FileType::Directory) return std::string("仓库路径不是文件夹。");
  // The path is checked before the revealer's absence, so a bad path reports the path error even
  // with no revealer.
  if (revealer == nullptr) return "无法打开仓库目录：" + std::string(kNoRevealerDetail);
  Result<void, std::string> shown = revealer->reveal(*canonical);
  if (!shown.ok()) return "无法打开仓库目录：" + shown.error();
  return {};
}

Result<void, std::string> open_workspace_in_finder(std::string path) {
  std::shared_ptr<FolderRevealer> revealer = installed_revealer();
  return open_workspace_in_finder(default_file_system(), revealer.get(), path);
}

}  // namespace quillory
