/*
 * Checks that parallel_for calls each index exactly once, carries a thrown exception back to the
 * caller, and keeps to the cores the affinity mask allows. The affinity test pins itself to one
 * core, runs both a default and an explicit cap, then restores the mask before checking.
 */
#include "workspace/parallel_for.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <stdexcept>
#include <vector>

namespace quillory {
namespace {

TEST(ParallelFor, RunsEveryItemExactlyOnce) {
  // 0, 1 and 63 are below 64 items per thread, so count / 64 is 0 and they run inline; 5000 / 64 =
  // 78, cut to the cap of 4.
  for (size_t count : {size_t{0}, size_t{1}, size_t{63}, size_t{5000}}) {
    SCOPED_TRACE(count);
    std::vector<std::atomic<int>> seen(count);
    parallel_for(count, [&](size_t i) { seen[i].fetch_add(1); }, 4);
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(seen[i].load(), 1) << i;
  }
}

TEST(ParallelFor, CarriesAFailureBackToTheCaller) {
  std::atomic<size_t> done{0};
  EXPECT_THROW(parallel_for(
                   5000,
                   [&](size_t i) {
                     if (i == 1234) throw std::runtime_error("boom");
                     done.fetch_add(1);
                   },
                   4),
               std::runtime_error);
  // Item 1234 throws before counting, so done stays at most 4999 even if every other item ran.
  EXPECT_LT(done.load(), 5000u);
}

TEST(ParallelFor, RunsOnNoMoreThreadsThanTheCoresTheProcessMayUse) {
  cpu_set_t before;
  ASSERT_EQ(::sched_getaffinity(0, sizeof(before), &before), 0);
  int first_core = 0;
  while (!CPU_ISSET(first_core, &before)) ++first_core;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first_core, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof(one), &one), 0);

  // Both the default and a caller's own cap above the cores allowed (the layout asks by its
  // share of nodes per thread).
  std::mutex mutex;
  std::set<std::thread::id> threads;
  std::vector<std::atomic<int>> seen(5000);
  // Cap 0 takes the cores allowed and cap 8 is cut to them; both give one thread here.
  for (size_t cap : {size_t{0}, size_t{8}}) {
    parallel_for(
        seen.size(),
        [&](size_t i) {
          seen[i].fetch_add(1);
          std::lock_guard lock(mutex);
          threads.insert(std::this_thread::get_id());
        },
        cap);
  }
  ASSERT_EQ(::sched_setaffinity(0, sizeof(before), &before), 0);
  EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
  // Two passes, one per cap, so each item counts 2.
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].load(), 2) << i;
}

}  // namespace
}  // namespace quillory
