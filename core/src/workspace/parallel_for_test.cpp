#include "workspace/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace quillory {
namespace {

TEST(ParallelFor, RunsEveryItemExactlyOnce) {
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
  EXPECT_LT(done.load(), 5000u);
}

}  // namespace
}  // namespace quillory
