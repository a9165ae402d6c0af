#pragma once

// Notices changes to the entity files of a connected workspace, whoever makes them, by
// looking at the folders again and again on a thread of its own. Polling, not file-system
// notifications: synced and network folders often send none.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "base/result.h"
#include "storage/change_channel.h"
#include "storage/file_system.h"
#include "storage/workspace_change.h"

namespace quillory {

inline constexpr std::chrono::milliseconds kWorkspaceWatchInterval{2000};

using ChangeSender = ChannelSender<WorkspaceChangeBatch>;
using ChangeReceiver = ChannelReceiver<WorkspaceChangeBatch>;

// The handle of a running watcher. Dropping it asks the thread to stop: the thread ends at
// the top of its next pass (after at most one more batch) and then closes the channel.
// Nothing waits for the thread.
class WorkspaceWatcher {
 public:
  WorkspaceWatcher(std::string root, std::chrono::milliseconds interval,
                   std::shared_ptr<std::atomic<bool>> running);
  WorkspaceWatcher(WorkspaceWatcher&&) noexcept = default;
  WorkspaceWatcher& operator=(WorkspaceWatcher&& other) noexcept;
  WorkspaceWatcher(const WorkspaceWatcher&) = delete;
  WorkspaceWatcher& operator=(const WorkspaceWatcher&) = delete;
  ~WorkspaceWatcher();

  // The canonical path of the watched root.
  const std::string& root() const { return root_; }
  std::chrono::milliseconds interval() const { return interval_; }

 private:
  void stop();

  std::string root_;
  std::chrono::milliseconds interval_;
  std::shared_ptr<std::atomic<bool>> running_;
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

// The watcher thread's body: takes a baseline fingerprint, then until `running` is found
// false at the top of a pass, sleeps `interval`, fingerprints again and sends the
// differences as one batch when there are any. A batch nobody can receive is dropped.
void workspace_watch_loop(FileSystem& fs, const std::string& root,
                          const std::atomic<bool>& running, ChangeSender& sender,
                          std::chrono::milliseconds interval);

}  // namespace quillory
