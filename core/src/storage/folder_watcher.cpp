#include "storage/folder_watcher.h"

#include <exception>
#include <system_error>
#include <thread>
#include <utility>

#include "base/os_error.h"
#include "storage/folder_fingerprint.h"

namespace quillory {

void WatcherHealth::report_failure(std::string text) {
  std::lock_guard lock(mutex_);
  last_failure_ = std::move(text);
  ++failures_;
}

std::optional<std::string> WatcherHealth::last_failure() const {
  std::lock_guard lock(mutex_);
  return last_failure_;
}

uint64_t WatcherHealth::failures() const {
  std::lock_guard lock(mutex_);
  return failures_;
}

WorkspaceWatcher::WorkspaceWatcher(std::string root, std::chrono::milliseconds interval,
                                   std::shared_ptr<std::atomic<bool>> running,
                                   std::shared_ptr<WatcherHealth> health)
    : root_(std::move(root)),
      interval_(interval),
      running_(std::move(running)),
      health_(std::move(health)) {}

std::optional<std::string> WorkspaceWatcher::failure() const {
  if (!health_) return std::nullopt;
  std::optional<std::string> last = health_->last_failure();
  if (!last) return std::nullopt;
  return std::string(kWatcherFailurePrefix) + *last;
}

WorkspaceWatcher& WorkspaceWatcher::operator=(WorkspaceWatcher&& other) noexcept {
  if (this != &other) {
    stop();
    root_ = std::move(other.root_);
    interval_ = other.interval_;
    running_ = std::move(other.running_);
    health_ = std::move(other.health_);
  }
  return *this;
}

WorkspaceWatcher::~WorkspaceWatcher() { stop(); }

void WorkspaceWatcher::stop() {
  if (running_) running_->store(false);
  running_.reset();
}

namespace {

std::string failure_text(std::exception_ptr failure) {
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

}  // namespace

void workspace_watch_loop(FileSystem& fs, const std::string& root,
                          const std::atomic<bool>& running, ChangeSender& sender,
                          std::chrono::milliseconds interval, WatcherHealth& health) {
  std::optional<Fingerprint> baseline;
  while (true) {
    try {
      if (!baseline) baseline = fingerprint_entity_folders(fs, root);
      if (!running.load()) return;
      std::this_thread::sleep_for(interval);
      Fingerprint current = fingerprint_entity_folders(fs, root);
      WorkspaceChangeBatch changes = diff_fingerprints(*baseline, current, root);
      // A failed send means nobody listens any more; the watcher keeps going until stopped.
      if (!changes.empty()) (void)sender.send(std::move(changes));
      baseline = std::move(current);
    } catch (...) {
      // Nothing may escape a detached thread: the failure is told, and the next beat
      // looks again against the last good look.
      try {
        health.report_failure(failure_text(std::current_exception()));
      } catch (...) {
      }
      if (!running.load()) return;
      std::this_thread::sleep_for(interval);
    }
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
  auto health = std::make_shared<WatcherHealth>();
  auto channel = make_channel<WorkspaceChangeBatch>();
  try {
    std::thread([fs, root = canonical.value(), running, health,
                 sender = std::move(channel.sender), interval]() mutable {
      workspace_watch_loop(*fs, root, *running, sender, interval, *health);
    }).detach();
  } catch (const std::system_error& e) {
    return CommandError::internal("无法启动监听线程：" + os_error_text(e.code().value()));
  }
  return StartedWatcher{
      WorkspaceWatcher(canonical.value(), interval, std::move(running), std::move(health)),
      std::move(channel.receiver)};
}

}  // namespace quillory
