#pragma once

// Best wall time of several runs of the same work, in milliseconds.

#include <chrono>
#include <cstddef>

namespace quillory::bench {

template <typename Work>
double best_of_ms(size_t runs, Work&& work) {
  double best = 0;
  for (size_t run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    if (run == 0 || spent.count() < best) best = spent.count();
  }
  return best;
}

}  // namespace quillory::bench
