#pragma once

// Runs independent pieces of work on a few threads and waits for all of them. Used where a
// connect decodes thousands of files that do not depend on each other.

#include <cstddef>
#include <functional>

namespace quillory {

// Calls work(i) for every i in [0, count), each exactly once, on up to `max_threads`
// threads (the calling thread among them) and never more than the cores the process may run
// on (its affinity, not the machine's count); small counts run on the calling thread alone.
// An exception thrown by any call is carried over and rethrown here once every thread
// has stopped, so no thread outlives the call.
void parallel_for(size_t count, const std::function<void(size_t)>& work, size_t max_threads = 0);

}  // namespace quillory
