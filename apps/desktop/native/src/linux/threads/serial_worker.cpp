/*
 * SerialWorker keeps one mutex-guarded deque. post starts the thread on first use and appends to
 * the deque; loop waits on the condition variable, takes tasks in order and runs each without the
 * lock; the destructor sets stopping_, clears the deque and joins.
 */
#include "linux/threads/serial_worker.h"

#include <utility>

namespace quillory {

SerialWorker::~SerialWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    tasks_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool SerialWorker::post(std::function<void()> task) noexcept {
  try {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    // Started under the lock, so two first posts from different threads still start only one
    // thread.
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    tasks_.push_back(std::move(task));
  } catch (...) {
    return false;
  }
  wake_.notify_one();
  return true;
}

void SerialWorker::loop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    try {
      task();
    } catch (...) {
      // The task's own answer path is gone with it; the worker serves the next one.
    }
  }
}

}  // namespace quillory
