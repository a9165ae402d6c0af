/*
 * Starts a workspace watcher and implements the handle that controls it. start_workspace_watcher
 * resolves and checks the root, then builds a running flag, a health record, a control and a
 * change channel. Copies of these go to a detached thread running workspace_watch_loop, and the
 * returned handle keeps the rest. Handle and thread share state only through these shared
 * pointers: stopping clears the flag and then wakes the event source so the thread sees it.
 * WatcherHealth guards its two fields with one mutex.
 */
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
  // The count grows on every report, while only the newest text is kept.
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
                                   std::shared_ptr<WatcherHealth> health,
                                   std::shared_ptr<WatchControl> control)
    : root_(std::move(root)),
      interval_(interval),
      running_(std::move(running)),
      health_(std::move(health)),
      control_(std::move(control)) {}

WatchMode WorkspaceWatcher::mode() const {
  // A handle built without a control, as one made only to replace another, reports Starting for
  // good.
  return control_ ? control_->mode() : WatchMode::Starting;
}

void WorkspaceWatcher::nudge() {
  if (control_) control_->nudge();
}

std::optional<std::string> WorkspaceWatcher::failure() const {
  if (!health_) return std::nullopt;
  std::optional<std::string> last = health_->last_failure();
  if (!last) return std::nullopt;
  // The prefix is added on each read, so health keeps the thread's raw text.
  return std::string(kWatcherFailurePrefix) + *last;
}

WorkspaceWatcher& WorkspaceWatcher::operator=(WorkspaceWatcher&& other) noexcept {
  if (this != &other) {
    // Without this the old thread's flag would stay true and that thread would run on with no
    // handle left to stop it.
    stop();
    root_ = std::move(other.root_);
    interval_ = other.interval_;
    running_ = std::move(other.running_);
    health_ = std::move(other.health_);
    control_ = std::move(other.control_);
  }
  return *this;
}

WorkspaceWatcher::~WorkspaceWatcher() { stop(); }

void WorkspaceWatcher::stop() {
  // The flag is cleared before the wake, so the woken thread already finds it false.
  if (running_) running_->store(false);
  // Resetting both pointers makes a second stop, or one on a moved-from handle, do nothing.
  running_.reset();
  if (control_) control_->wake();
  control_.reset();
}

Result<StartedWatcher> start_workspace_watcher(const std::string& root,
                                               std::chrono::milliseconds interval,
                                               std::shared_ptr<FileSystem> fs) {
  WatcherOptions options;
  options.interval = interval;
  return start_workspace_watcher(root, std::move(options), std::move(fs));
}

Result<StartedWatcher> start_workspace_watcher(const std::string& root, WatcherOptions options,
                                               std::shared_ptr<FileSystem> fs) {
  // The thread is never joined and may still be running while the program exits and
  // destroys its static objects, the shared real file system among them; so it gets an
  // instance of its own that lives as long as the thread.
  if (!fs) fs = std::make_shared<RealFileSystem>();
  auto canonical = fs->canonicalize(root);
  if (!canonical) {
    // A path that cannot be resolved is reported as unavailable; the header calls this retryable.
    return CommandError::unavailable("无法解析监听路径：" + canonical.error().text());
  }
  auto attributes = fs->stat(canonical.value());
  // A failed stat and an existing non-folder both give the same validation error.
  if (!attributes || attributes->type != FileType::Directory) {
    return CommandError::validation("监听路径不是文件夹。");
  }

  if (!options.source) options.source = make_inotify_source();
  auto running = std::make_shared<std::atomic<bool>>(true);
  auto health = std::make_shared<WatcherHealth>();
  auto control = std::make_shared<WatchControl>(options.source);
  auto channel = make_channel<WorkspaceChangeBatch>();
  // Kept here because options is moved into the thread below.
  const std::chrono::milliseconds interval = options.interval;
  if (options.journal) {
    // The waker holds only a weak reference: once handle and thread have let the control go,
    // waking does nothing.
    options.journal->set_waker([weak = std::weak_ptr<WatchControl>(control)] {
      if (std::shared_ptr<WatchControl> alive = weak.lock()) alive->wake();
    });
  }
  try {
    // The thread owns its own copies of fs, flag, health and control, and takes the channel's
    // sender.
    std::thread([fs, root = canonical.value(), running, health, control,
                 sender = std::move(channel.sender), options = std::move(options)]() mutable {
      workspace_watch_loop(*fs, root, *running, sender, options, *control, *health);
    }).detach();
  } catch (const std::system_error& e) {
    return CommandError::internal("无法启动监听线程：" + os_error_text(e.code().value()));
  }
  // The handle records the canonical root, not the path as given.
  return StartedWatcher{
      WorkspaceWatcher(canonical.value(), interval, std::move(running), std::move(health),
                       std::move(control)),
      std::move(channel.receiver)};
}

}  // namespace quillory
