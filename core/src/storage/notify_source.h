#pragma once

// The kernel's file-change notifications as the folder watcher uses them: a queue of
// events for the folders it names, a way to wake a wait from another thread, and the type
// of file system a folder lies on (network and user-space file systems deliver no events
// for changes made elsewhere). A narrow door, so tests can refuse it or lose its events.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/file_system.h"

namespace quillory {

// One event: the watch it belongs to, inotify's mask bits and the entry's name within the
// watched folder (empty for events about the folder itself).
struct NotifyEvent {
  int watch = -1;
  uint32_t mask = 0;
  std::string name;
  bool operator==(const NotifyEvent&) const = default;
};

class NotifySource {
 public:
  virtual ~NotifySource() = default;

  // Opens the event queue, dropping every watch of an earlier one. errno when refused.
  virtual FsStatus open() = 0;
  // Drops the queue and every watch on it.
  virtual void close() = 0;
  // Watches a folder (never through a link); its watch number, or errno (ENOSPC when the
  // user's watch limit is reached).
  virtual FsResult<int> add_watch(const std::string& path, uint32_t mask) = 0;
  virtual void remove_watch(int watch) = 0;
  // Waits until events arrive, wake() is called or `timeout` passes, and answers the
  // events that were queued (none after a wake or a timeout).
  virtual FsResult<std::vector<NotifyEvent>> wait(std::chrono::milliseconds timeout) = 0;
  // Safe from any thread: the current wait, or else the next one, returns at once.
  virtual void wake() = 0;
  // The file system's magic number (statfs's f_type) of the one holding `path`.
  virtual FsResult<uint64_t> file_system_type(const std::string& path) = 0;
};

// Network file systems and those served from user space, where another machine's or
// program's changes raise no event here.
bool delivers_no_remote_events(uint64_t file_system_type);

// The real inotify queue. Without an eventfd of its own (the process out of descriptors)
// a wait cannot be woken early and just times out.
std::shared_ptr<NotifySource> make_inotify_source();

}  // namespace quillory
