#pragma once

// The paths below a workspace root that changed since someone last asked, gathered from
// the folder watcher's events and from the program's own writes, so that a snapshot kept
// in memory reads again only those. Safe from any thread.
//
// A path is relative to the root: an entity folder ("people"), a file in it
// ("people/<id>.md"), or the same below "system/tombstones". When the watcher cannot
// vouch for having seen every change (it polls, its event queue overflowed, the root went
// away), it says so, and the reader then looks at everything.
//
// A reader that must see every change finished before it asked calls catch_up(): the
// kernel queues an event before the call that made the change returns, so once the
// watcher has read its queue after that moment, the journal holds the change.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace quillory {

class ChangeJournal {
 public:
  struct Drained {
    // Look at everything: some change may have gone unseen.
    bool everything = false;
    std::set<std::string> paths;
  };

  void mark(std::string relative);
  void mark_all();
  // Whether events are arriving at all. Until the watcher says they are, and from the
  // moment it says they stopped, every drain answers `everything`.
  void set_complete(bool complete);
  bool complete() const;
  // The watcher's side when events cannot serve (it polls, the root is gone, it stopped):
  // not complete, and a reader waiting in await_complete waits no longer.
  void set_without_events();

  // The reader's side before it looks at the whole folder: waits, at most `patience`, until
  // the watcher has its watches in place (true) or found that events cannot serve (false).
  // Once true, every change made from then on reaches the journal, so a look at everything
  // begun after a drain leaves nothing unseen.
  bool await_complete(std::chrono::milliseconds patience);

  // What changed since the last drain, and forgets it.
  Drained drain();

  // The reader's side: waits until the watcher has read its event queue after this call
  // began. False when it did not within `patience` (the caller then looks at everything);
  // true at once while the journal is not complete, since nothing is vouched for then.
  bool catch_up(std::chrono::milliseconds patience);

  // The watcher's side: how to wake it, the request it must answer, and its answer once
  // it read its queue after taking that request.
  void set_waker(std::function<void()> waker);
  uint64_t wanted() const;
  void caught_up(uint64_t request);

 private:
  mutable std::mutex mutex_;
  std::condition_variable answered_;
  bool complete_ = false;
  bool without_events_ = false;
  bool everything_ = true;
  std::set<std::string> paths_;
  std::function<void()> waker_;
  uint64_t wanted_ = 0;
  uint64_t done_ = 0;
};

}  // namespace quillory
