#pragma once

// One background thread that runs tasks one after the other, in the order they were
// posted. The window's thread hands slow work here so that it never waits on the disk.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quillory {

class SerialWorker {
 public:
  SerialWorker() = default;
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;
  // Lets the running task finish, drops the tasks still waiting, and joins the thread.
  ~SerialWorker();

  // Queues the task; the thread starts with the first one. False when the thread cannot be
  // started (the task is then dropped). A task that throws is ended there; the worker
  // goes on with the next.
  bool post(std::function<void()> task) noexcept;

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace quillory
