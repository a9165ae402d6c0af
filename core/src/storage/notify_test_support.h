#pragma once

// An event source for the watcher's tests: the real inotify queue behind switches that
// refuse it the way a full watch table, a descriptor limit or a network mount would, and
// that lose its events the way an overflowing queue does.

#include <sys/inotify.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "storage/notify_source.h"

namespace quillory::watcher_test {

class SwitchedNotifySource final : public NotifySource {
 public:
  SwitchedNotifySource() : real_(make_inotify_source()) {}

  // errno for open(); 0 lets it through.
  std::atomic<int> refuse_open{0};
  // errno for add_watch on paths ending in `refused_suffix` (every path when empty).
  std::atomic<int> refuse_watch{0};
  std::string refused_suffix;
  // What statfs answers; none asks the kernel.
  std::optional<uint64_t> file_system{};
  // Real events are read and thrown away while set.
  std::atomic<bool> lose_events{false};

  // The next wait answers an overflow of the queue.
  void overflow() {
    overflowed_.store(true);
    real_->wake();
  }
  size_t watches_added() const { return added_.load(); }
  // How often the watcher has begun to wait on the queue.
  size_t waits() const { return waits_.load(); }

  FsStatus open() override {
    if (int code = refuse_open.load(); code != 0) return OsError{code};
    return real_->open();
  }
  void close() override { real_->close(); }
  FsResult<int> add_watch(const std::string& path, uint32_t mask) override {
    const int code = refuse_watch.load();
    if (code != 0 && (refused_suffix.empty() ||
                      (path.size() >= refused_suffix.size() &&
                       path.compare(path.size() - refused_suffix.size(), refused_suffix.size(),
                                    refused_suffix) == 0))) {
      return OsError{code};
    }
    ++added_;
    return real_->add_watch(path, mask);
  }
  void remove_watch(int watch) override { real_->remove_watch(watch); }
  FsResult<std::vector<NotifyEvent>> wait(std::chrono::milliseconds timeout) override {
    ++waits_;
    auto events = real_->wait(timeout);
    if (events.ok() && lose_events.load()) events->clear();
    if (events.ok() && overflowed_.exchange(false)) {
      events->push_back(NotifyEvent{-1, IN_Q_OVERFLOW, {}});
    }
    return events;
  }
  void wake() override { real_->wake(); }
  FsResult<uint64_t> file_system_type(const std::string& path) override {
    if (file_system) return *file_system;
    return real_->file_system_type(path);
  }

 private:
  std::shared_ptr<NotifySource> real_;
  std::atomic<bool> overflowed_{false};
  std::atomic<size_t> added_{0};
  std::atomic<size_t> waits_{0};
};

}  // namespace quillory::watcher_test
