#include "storage/folder_watcher.h"

#include <exception>
#include <system_error>
#include <thread>
#include <utility>

#include "base/os_error.h"
#include "storage/folder_fingerprint.h"

namespace quillory {

WorkspaceWatcher::WorkspaceWatcher(std::string root, std::chrono::milliseconds interval,
                                   std::shared_ptr<std::atomic<bool>> running)
    : root_(std::move(root)), interval_(interval), running_(std::move(running)) {}

WorkspaceWatcher& WorkspaceWatcher::operator=(WorkspaceWatcher&& other) noexcept {
  if (this != &other) {
    stop();
    root_ = std::move(other.root_);
    interval_ = other.interval_;
    running_ = std::move(other.running_);
  }
  return *this;
}

WorkspaceWatcher::~WorkspaceWatcher() { stop(); }

void WorkspaceWatcher::stop() {
  if (running_) running_->store(false);
  running_.reset();
}

void workspace_watch_loop(FileSystem& fs, const std::string& root,
                          const std::atomic<bool>& running, ChangeSender& sender,
                          std::chrono::milliseconds interval) {
  Fingerprint baseline = fingerprint_entity_folders(fs, root);
  while (running.load()) {
    std::this_thread::sleep_for(interval);
    Fingerprint current = fingerprint_entity_folders(fs, root);
    WorkspaceChangeBatch changes = diff_fingerprints(baseline, current, root);
    // A failed send means nobody listens any more; the watcher keeps going until stopped.
    if (!changes.empty()) (void)sender.send(std::move(changes));
    baseline = std::move(current);
  }
}

Result<StartedWatcher> start_workspace_watcher(const std::string& root,
                                               std::chrono::milliseconds interval,
                                               std::shared_ptr<FileSystem> fs) {
  // The thread is never joined and may still be running while the program exits and
  // destroys its static objects, the shared real file system among them; so it gets an
  // instance of its own that lives as long as the thread.
  if (!fs) fs = std::make_shared<RealFileSystem>();
  auto canonical = fs->canonicalize(root);
  if (!canonical) {
    return CommandError::unavailable("无法解析监听路径：" + canonical.error().text());
  }
  auto attributes = fs->stat(canonical.value());
  if (!attributes || attributes->type != FileType::Directory) {
    return CommandError::validation("监听路径不是文件夹。");
  }

  auto running = std::make_shared<std::atomic<bool>>(true);
  auto channel = make_channel<WorkspaceChangeBatch>();
  try {
    std::thread([fs, root = canonical.value(), running,
                 sender = std::move(channel.sender), interval]() mutable {
      // Nothing may escape a detached thread; should a pass fail, the watcher just ends
      // and the receiver sees the channel closed.
      try {
        workspace_watch_loop(*fs, root, *running, sender, interval);
      } catch (...) {
      }
    }).detach();
  } catch (const std::system_error& e) {
    return CommandError::internal("无法启动监听线程：" + os_error_text(e.code().value()));
  }
  return StartedWatcher{WorkspaceWatcher(canonical.value(), interval, std::move(running)),
                        std::move(channel.receiver)};
}

}  // namespace quillory
