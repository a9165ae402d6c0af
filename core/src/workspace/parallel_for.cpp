#include "workspace/parallel_for.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace quillory {

namespace {

// Below this, starting threads costs more than it saves.
constexpr size_t kItemsPerThread = 64;

// The cores this process may run on: a process bound to a few of the machine's cores gains
// nothing from more threads than those, only their memory.
size_t usable_cores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<size_t>(count);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

void parallel_for(size_t count, const std::function<void(size_t)>& work, size_t max_threads) {
  // A caller's own cap (its share of work per thread) never asks for more threads than the
  // cores this process may run on: on a process bound to two cores, eight threads only take
  // turns.
  max_threads = max_threads == 0 ? usable_cores() : std::min(max_threads, usable_cores());
  size_t threads = std::min(max_threads, count / kItemsPerThread);
  if (threads <= 1) {
    for (size_t i = 0; i < count; ++i) work(i);
    return;
  }

  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr first_error;
  std::mutex error_mutex;
  auto run = [&] {
    try {
      for (size_t i = next.fetch_add(1); i < count && !failed.load(); i = next.fetch_add(1)) {
        work(i);
      }
    } catch (...) {
      std::lock_guard lock(error_mutex);
      if (!first_error) first_error = std::current_exception();
      failed.store(true);
    }
  };

  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  try {
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(run);
  } catch (...) {
    // No more threads to be had: the ones started and this one finish the work.
  }
  run();
  for (std::thread& helper : helpers) helper.join();
  if (first_error) std::rethrow_exception(first_error);
}

}  // namespace quillory
