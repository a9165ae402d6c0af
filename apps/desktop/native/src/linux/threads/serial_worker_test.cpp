/*
 * Tests SerialWorker: the order and single thread of fifty posts, that a task that throws does not
 * stop the worker, and that destroying the worker waits for the task already running.
 */
#include "linux/threads/serial_worker.h"

#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(SerialWorkerTest, RunsTasksInPostingOrderOnOneOtherThread) {
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  std::promise<void> done;
  {
    SerialWorker worker;
    for (int i = 0; i < 50; ++i) {
      ASSERT_TRUE(worker.post([&, i] {
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
        if (i == 49) done.set_value();
      }));
    }
    // Waits for the last task before the scope ends. The destructor drops tasks still queued, so
    // without this wait `order` could come up short.
    done.get_future().wait();
  }
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  for (const auto& id : threads) {
    EXPECT_EQ(id, threads.front());
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

TEST(SerialWorkerTest, ATaskThatThrowsDoesNotStopTheWorker) {
  std::promise<int> after;
  SerialWorker worker;
  ASSERT_TRUE(worker.post([] { throw std::runtime_error("boom"); }));
  ASSERT_TRUE(worker.post([&] { after.set_value(7); }));
  EXPECT_EQ(after.get_future().get(), 7);
}

TEST(SerialWorkerTest, StoppingWaitsForTheRunningTask) {
  std::promise<void> started;
  std::promise<void> release;
  bool finished = false;
  std::thread stopper;
  {
    auto worker = std::make_unique<SerialWorker>();
    ASSERT_TRUE(worker->post([&] {
      started.set_value();
      release.get_future().wait();
      finished = true;
    }));
    started.get_future().wait();
    // The reset runs on another thread because the destructor joins and would block until release.
    // Releasing from here lets the join end, and only then is `finished` read.
    stopper = std::thread([&] { worker.reset(); });
    release.set_value();
    stopper.join();
  }
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace quillory
