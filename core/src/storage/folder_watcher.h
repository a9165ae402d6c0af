#pragma once

// Notices changes to the entity files of a connected workspace, whoever makes them, on a
// thread of its own. It listens to the kernel's file-change events for the entity folders,
// the tombstone folders and the root, and costs nothing while nothing changes; a slow sweep
// over every folder repairs what an overflowed event queue lost. Where events cannot serve
// (the watch limit reached, a watch refused, a network or user-space file system, which
// tell of no change made elsewhere) it looks at the folders again and again instead. A
// look reads folder entries only, never a file, so it stays cheap whatever the files hold.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/result.h"
#include "storage/change_channel.h"
#include "storage/change_journal.h"
#include "storage/file_system.h"
#include "storage/notify_source.h"
#include "storage/workspace_change.h"

namespace quillory {

inline constexpr std::chrono::milliseconds kWorkspaceWatchInterval{2000};
// How often every folder is looked at while events serve: the repair of lost events.
inline constexpr std::chrono::milliseconds kWorkspaceSweepInterval{60000};
// How long a burst of events is gathered into one batch.
inline constexpr std::chrono::milliseconds kWorkspaceSettleTime{25};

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

// How the watcher learns of changes right now.
enum class WatchMode : uint8_t {
  Starting = 0,  // taking its first look
  Events = 1,    // kernel events, with the slow sweep behind them
  Polling = 2,   // looking again every interval: events cannot serve here
  RootLost = 3,  // the root went away; looking every interval for its return
};

// What the handle shares with the thread besides the running flag: the way to wake it, and
// what it tells of itself.
class WatchControl {
 public:
  explicit WatchControl(std::shared_ptr<NotifySource> source) : source_(std::move(source)) {}
  NotifySource& source() { return *source_; }
  // Wakes the thread now (to stop, or to pass a nudge on).
  void wake() { source_->wake(); }
  // Asks the thread to send an empty batch: the listener then looks at the workspace's
  // state and queue at once.
  void nudge() {
    nudged_.store(true);
    wake();
  }
  bool take_nudge() { return nudged_.exchange(false); }
  WatchMode mode() const { return mode_.load(); }
  void set_mode(WatchMode mode) { mode_.store(mode); }

 private:
  std::shared_ptr<NotifySource> source_;
  std::atomic<bool> nudged_{false};
  std::atomic<WatchMode> mode_{WatchMode::Starting};
};

// The handle of a running watcher. Dropping it asks the thread to stop and wakes it: the
// thread ends at once (after at most one more batch) and then closes the channel. Nothing
// waits for the thread.
class WorkspaceWatcher {
 public:
  WorkspaceWatcher(std::string root, std::chrono::milliseconds interval,
                   std::shared_ptr<std::atomic<bool>> running,
                   std::shared_ptr<WatcherHealth> health = std::make_shared<WatcherHealth>(),
                   std::shared_ptr<WatchControl> control = nullptr);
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
  // Starting until the thread took its first look.
  WatchMode mode() const;
  // See WatchControl::nudge; nothing without a thread.
  void nudge();

 private:
  void stop();

  std::string root_;
  std::chrono::milliseconds interval_;
  std::shared_ptr<std::atomic<bool>> running_;
  std::shared_ptr<WatcherHealth> health_;
  std::shared_ptr<WatchControl> control_;
};

struct StartedWatcher {
  WorkspaceWatcher watcher;
  ChangeReceiver receiver;
};

struct WatcherOptions {
  // Between two looks while polling, and while waiting for a lost root to return.
  std::chrono::milliseconds interval = kWorkspaceWatchInterval;
  std::chrono::milliseconds sweep = kWorkspaceSweepInterval;
  std::chrono::milliseconds settle = kWorkspaceSettleTime;
  // The event source; the real inotify queue when none.
  std::shared_ptr<NotifySource> source;
  // Told of every changed path, entity and tombstone files alike, as soon as an event
  // arrives. May be none.
  std::shared_ptr<ChangeJournal> journal;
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
Result<StartedWatcher> start_workspace_watcher(const std::string& root, WatcherOptions options,
                                               std::shared_ptr<FileSystem> fs = nullptr);

inline constexpr std::string_view kWatcherFailurePrefix = "文件夹监听出错，已重新开始：";

// The watcher thread's body. Sets up its watches, then takes a baseline fingerprint (the
// journal is complete from the moment the watches exist), then follows the kernel's events
// where they serve and polls where they do not, until `running` is found false. Changes go
// out as batches: Created, Modified and Removed entity files, never empty; an empty batch
// is a nudge (the root or its manifest changed, or the handle asked for one). A batch
// nobody can receive is dropped. A look that throws is reported to `health` and tried
// again at the next beat against the last good fingerprint.
void workspace_watch_loop(FileSystem& fs, const std::string& root,
                          const std::atomic<bool>& running, ChangeSender& sender,
                          const WatcherOptions& options, WatchControl& control,
                          WatcherHealth& health);

}  // namespace quillory
