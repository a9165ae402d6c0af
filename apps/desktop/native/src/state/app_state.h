#pragma once

// What the desktop program keeps between commands: the device id that every write names as
// its writer, the workspace connection, the way to the page's events, the hand-over slot of
// the watcher's change channel, and the small values that find and remember the workspace
// (cache database path, selection file, selected workspace, last error).
//
// Each slot has a lock of its own and is locked only to copy or replace its value, never
// while a file is read or written. A slot whose holder ever left it by an exception is
// "poisoned" for good: reads then see nothing and writes are dropped, since the value may
// be half changed.

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "json/value.h"
#include "storage/folder_watcher.h"
#include "workspace/service_options.h"

namespace quillory {

// Held behind a pointer: whoever calls the service includes workspace/workspace_service.h.
class WorkspaceService;

inline constexpr std::string_view kCacheDbFileName = "workspace-cache.sqlite3";
inline constexpr std::string_view kCachePathUnsetMessage = "应用缓存目录尚未初始化。";
inline constexpr std::string_view kCachePathPoisonedMessage = "无法读取缓存目录。";

// One value behind its own lock, with the poisoned flag described above.
template <class T>
class GuardedSlot {
 public:
  // Runs work(std::optional<T>&) under the lock. False when the slot is poisoned (work is
  // not run) or when work throws (the slot is poisoned from then on).
  template <class Work>
  bool with(Work&& work) {
    std::lock_guard lock(mutex_);
    if (poisoned_) return false;
    try {
      work(value_);
      return true;
    } catch (...) {
      poisoned_ = true;
      return false;
    }
  }

  // A copy of the value; none when empty or poisoned.
  std::optional<T> copy() {
    std::optional<T> out;
    with([&](const std::optional<T>& value) { out = value; });
    return out;
  }
  // Replaces the value (none empties the slot); false, and nothing stored, when poisoned.
  bool store(std::optional<T> value) {
    return with([&](std::optional<T>& slot) { slot = std::move(value); });
  }
  // Moves the value out, leaving the slot empty; none when empty or poisoned.
  std::optional<T> take() {
    std::optional<T> out;
    with([&](std::optional<T>& slot) {
      out = std::move(slot);
      slot.reset();
    });
    return out;
  }
  bool poisoned() {
    std::lock_guard lock(mutex_);
    return poisoned_;
  }

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  std::optional<T> value_;
};

// The page end of the running application: events go to every listener of the page. The
// shell implements it; it must be callable from any thread. A failure to deliver is the
// shell's business and is not reported back.
class PageEvents {
 public:
  virtual ~PageEvents() = default;
  virtual void emit(std::string_view event, const json::Value& payload) = 0;
};

class AppState {
 public:
  // A fresh random device id; no workspace connected; every slot empty.
  AppState();
  // For tests: a chosen device id text (it need not read as a UUID), and the file system
  // and watcher options of the workspace service; the shell's own file work (selection
  // file, new workspaces, counts) goes through the same file system.
  AppState(std::string device_id, std::shared_ptr<FileSystem> fs,
           WorkspaceServiceOptions options = {});
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  // Made once per start and never changed, so it needs no lock.
  const std::string& device_id() const { return device_id_; }

  // The workspace connection. The service guards itself; it is shared so that a change
  // listener can reach it without keeping it alive.
  WorkspaceService& workspace() { return *workspace_; }
  std::weak_ptr<WorkspaceService> workspace_handle() const { return workspace_; }
  FileSystem& file_system() { return *fs_; }
  // How often the folder watcher looks; the queue replay follows the same beat.
  std::chrono::milliseconds watch_interval() const { return watch_interval_; }

  // A copy of the stored path, or "应用缓存目录尚未初始化。" before one was stored, or
  // "无法读取缓存目录。" when its slot is poisoned.
  Result<std::filesystem::path, std::string> cache_db_path();
  void set_cache_db_path(std::filesystem::path path);

  std::optional<std::filesystem::path> selected_workspace_path() { return selected_workspace_.copy(); }
  std::optional<std::string> last_error() { return last_error_.copy(); }
  void set_last_error(std::optional<std::string> text) { last_error_.store(std::move(text)); }
  // Stored once by the shell's setup step.
  void set_page_events(std::shared_ptr<PageEvents> events) { page_events_.store(std::move(events)); }

  // The slots themselves, for the operations that lock them directly.
  GuardedSlot<std::shared_ptr<PageEvents>>& page_events_slot() { return page_events_; }
  GuardedSlot<ChangeReceiver>& change_receiver_slot() { return change_receiver_; }
  GuardedSlot<std::filesystem::path>& selection_file_slot() { return selection_file_; }
  GuardedSlot<std::filesystem::path>& selected_workspace_slot() { return selected_workspace_; }
  GuardedSlot<std::string>& last_error_slot() { return last_error_; }

  // Held for the whole of an activation or a creation, from the connect to the start of
  // the change listener, so that activations never interleave: the selection file, the
  // connected workspace and the running listener always name the same folder.
  std::unique_lock<std::mutex> activation_lock() { return std::unique_lock(activation_mutex_); }
  // The same without waiting: owns nothing while an activation runs.
  std::unique_lock<std::mutex> activation_lock(std::try_to_lock_t) {
    return std::unique_lock(activation_mutex_, std::try_to_lock);
  }

 private:
  const std::string device_id_;
  std::shared_ptr<FileSystem> fs_;
  std::shared_ptr<WorkspaceService> workspace_;
  std::chrono::milliseconds watch_interval_;
  GuardedSlot<std::shared_ptr<PageEvents>> page_events_;
  GuardedSlot<ChangeReceiver> change_receiver_;
  GuardedSlot<std::filesystem::path> cache_db_path_;
  GuardedSlot<std::filesystem::path> selection_file_;
  GuardedSlot<std::filesystem::path> selected_workspace_;
  GuardedSlot<std::string> last_error_;
  std::mutex activation_mutex_;
};

}  // namespace quillory
