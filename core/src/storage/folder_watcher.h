#pragma once

// Notices changes to the entity files of a connected workspace, whoever makes them, by
// looking at the folders again and again on a thread of its own. Polling, not file-system
// notifications: synced and network folders often send none. A look reads folder entries
// only, never a file, so it stays cheap whatever the files hold.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/result.h"
#include "storage/change_channel.h"
#include "storage/file_system.h"
#include "storage/workspace_change.h"

namespace quillory {

inline constexpr std::chrono::milliseconds kWorkspaceWatchInterval{2000};

using ChangeSender = ChannelSender<WorkspaceChangeBatch>;
using ChangeReceiver = ChannelReceiver<WorkspaceChangeBatch>;

// What the watcher thread tells its owner about itself: a look that failed (the thread
// then looks again at its next beat, from the last good look, so nothing is lost and it
// never dies silently). Shared between the thread and the handle; safe from any thread.
class WatcherHealth {
 public:
  void report_failure(std::string text);
  // The text of the last failed look, if any, and how many there were.
  std::optional<std::string> last_failure() const;
  uint64_t failures() const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> last_failure_;
  uint64_t failures_ = 0;
};

// The handle of a running watcher. Dropping it asks the thread to stop: the thread ends at
// the top of its next pass (after at most one more batch) and then closes the channel.
// Nothing waits for the thread.
class WorkspaceWatcher {
 public:
  WorkspaceWatcher(std::string root, std::chrono::milliseconds interval,
                   std::shared_ptr<std::atomic<bool>> running,
                   std::shared_ptr<WatcherHealth> health = std::make_shared<WatcherHealth>());
  WorkspaceWatcher(WorkspaceWatcher&&) noexcept = default;
  WorkspaceWatcher& operator=(WorkspaceWatcher&& other) noexcept;
  WorkspaceWatcher(const WorkspaceWatcher&) = delete;
  WorkspaceWatcher& operator=(const WorkspaceWatcher&) = delete;
  ~WorkspaceWatcher();

  // The canonical path of the watched root.
  const std::string& root() const { return root_; }
  std::chrono::milliseconds interval() const { return interval_; }
  // "文件夹监听出错，已重新开始：" + what failed, when a look of the thread ever failed.
  std::optional<std::string> failure() const;

 private:
  void stop();

  std::string root_;
  std::chrono::milliseconds interval_;
  std::shared_ptr<std::atomic<bool>> running_;
  std::shared_ptr<WatcherHealth> health_;
};

struct StartedWatcher {
  WorkspaceWatcher watcher;
  ChangeReceiver receiver;
};

// Resolves root and starts the watcher thread, detached. Errors:
// "无法解析监听路径：" + the system's text (workspace_unavailable, retryable) when root
// cannot be resolved; "监听路径不是文件夹。" (validation) when it is not a folder.
// Should the system refuse a new thread: "无法启动监听线程：" + the system's text (internal).
// The thread reads through `fs`, which it keeps alive and uses from its own thread; by
// default a RealFileSystem of its own.
Result<StartedWatcher> start_workspace_watcher(
    const std::string& root, std::chrono::milliseconds interval = kWorkspaceWatchInterval,
    std::shared_ptr<FileSystem> fs = nullptr);

inline constexpr std::string_view kWatcherFailurePrefix = "文件夹监听出错，已重新开始：";

// The watcher thread's body: takes a baseline fingerprint, then until `running` is found
// false at the top of a pass, sleeps `interval`, fingerprints again and sends the
// differences as one batch when there are any. A batch nobody can receive is dropped.
// A pass that throws is reported to `health` and tried again at the next beat against the
// last good fingerprint.
void workspace_watch_loop(FileSystem& fs, const std::string& root,
                          const std::atomic<bool>& running, ChangeSender& sender,
                          std::chrono::milliseconds interval, WatcherHealth& health);

}  // namespace quillory
