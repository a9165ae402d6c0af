/*
 * Keeps, under one mutex, the set of changed relative paths or an "everything" flag, and hands
 * them to a reader through drain. The watcher reports whether its events are complete through
 * set_complete and set_without_events. While the journal is not complete, each drain answers
 * everything. A reader's catch_up takes a new request number and wakes the watcher, then waits on
 * the condition variable until caught_up reports a number at least that high or the journal stops
 * being complete.
 */
#include "storage/change_journal.h"

#include <utility>

namespace quillory {

void ChangeJournal::mark(std::string relative) {
  std::lock_guard lock(mutex_);
  // Once everything must be looked at, single paths add nothing, so they are not kept.
  if (everything_) return;
  paths_.insert(std::move(relative));
}

void ChangeJournal::mark_all() {
  std::lock_guard lock(mutex_);
  everything_ = true;
  paths_.clear();
}

void ChangeJournal::set_complete(bool complete) {
  {
    std::lock_guard lock(mutex_);
    // Saying complete ends the without-events state even when complete_ was already true.
    if (complete) without_events_ = false;
    // When nothing changes, nobody is woken. This is why set_without_events notifies on its own.
    if (complete_ == complete) return;
    complete_ = complete;
    // Whatever happened while nobody was listening, or from now on, is unknown.
    everything_ = true;
    paths_.clear();
  }
  // A reader waiting for a watcher that stopped listening waits no longer.
  answered_.notify_all();
}

bool ChangeJournal::complete() const {
  std::lock_guard lock(mutex_);
  return complete_;
}

void ChangeJournal::set_without_events() {
  {
    std::lock_guard lock(mutex_);
    without_events_ = true;
  }
  set_complete(false);
  // Needed because set_complete(false) returns before notifying when the journal was already not
  // complete.
  answered_.notify_all();
}

bool ChangeJournal::await_complete(std::chrono::milliseconds patience) {
  std::unique_lock lock(mutex_);
  answered_.wait_for(lock, patience, [&] { return complete_ || without_events_; });
  return complete_;
}

ChangeJournal::Drained ChangeJournal::drain() {
  std::lock_guard lock(mutex_);
  Drained out;
  // While events are not complete, the drain answers everything even if paths were marked.
  out.everything = everything_ || !complete_;
  if (!out.everything) out.paths.swap(paths_);
  paths_.clear();
  // Each drain starts the next period empty. Nothing is kept from before this drain.
  everything_ = false;
  return out;
}

bool ChangeJournal::catch_up(std::chrono::milliseconds patience) {
  std::unique_lock lock(mutex_);
  if (!complete_) return true;
  // Request numbers start at 1 and only grow. For example, with two callers they become 1 and 2.
  const uint64_t request = ++wanted_;
  // The waker is copied and called with the mutex released, so a waker that calls wanted() or
  // caught_up() does not block on this lock.
  std::function<void()> waker = waker_;
  lock.unlock();
  if (waker) waker();
  lock.lock();
  // A single caught_up(3) answers requests 1, 2 and 3 at once. If the journal stops being complete
  // during the wait, the wait also ends with true.
  return answered_.wait_for(lock, patience, [&] { return done_ >= request || !complete_; });
}

void ChangeJournal::set_waker(std::function<void()> waker) {
  std::lock_guard lock(mutex_);
  waker_ = std::move(waker);
}

uint64_t ChangeJournal::wanted() const {
  std::lock_guard lock(mutex_);
  return wanted_;
}

void ChangeJournal::caught_up(uint64_t request) {
  {
    std::lock_guard lock(mutex_);
    // Older or repeated answers are ignored, so done_ never goes down.
    if (request <= done_) return;
    done_ = request;
  }
  answered_.notify_all();
}

}  // namespace quillory
