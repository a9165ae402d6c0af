/*
 * Checks BarnesHutTree against a brute-force sum over the same points. With theta 0 it must agree
 * to rounding, and with theta 0.8 its summed error over the sampled points must stay under 5% of
 * the summed exact push. A pile of coincident points must still build and give finite pushes.
 */
#include "features/graph/barnes_hut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace quillory {
namespace {

std::vector<LayoutPoint> scattered(size_t count) {
  std::vector<LayoutPoint> points;
  uint64_t state = 99;
  const auto next = [&] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // A 64-bit linear congruential step; the top 53 bits times 2^-53 give a double in [0, 1), so
    // coordinates fall in [0, 5) or [0, 2000), and every run sees the same layout.
    return static_cast<double>(state >> 11) * 0x1.0p-53;
  };
  for (size_t i = 0; i < count; ++i) {
    // Clumps as well as spread: a tenth of the points in one small corner.
    const double scale = i % 10 == 0 ? 5 : 2000;
    // A braced list is evaluated left to right, so x is always drawn before y.
    points.push_back({next() * scale, next() * scale});
  }
  return points;
}

// The O(n) reference, matching push_at with infinite reach: it skips self and any point at the
// same spot.
LayoutPoint direct_push(const std::vector<LayoutPoint>& points, size_t self) {
  LayoutPoint push;
  for (size_t j = 0; j < points.size(); ++j) {
    if (j == self) continue;
    const double dx = points[self].x - points[j].x;
    const double dy = points[self].y - points[j].y;
    const double squared = dx * dx + dy * dy;
    if (squared <= 0) continue;
    push.x += dx / squared;
    push.y += dy / squared;
  }
  return push;
}

TEST(BarnesHutTree, ThetaZeroIsTheSumOverEveryPoint) {
  const std::vector<LayoutPoint> points = scattered(700);
  const BarnesHutTree tree(points);
  for (size_t i = 0; i < points.size(); i += 13) {
    const LayoutPoint exact = direct_push(points, i);
    const LayoutPoint pushed = tree.push_at(points[i], i, 0);
    const double size = std::hypot(exact.x, exact.y);
    // With theta 0 the test side² < 0 is never true, so every leaf point is added one by one, but
    // in another order than here. Hence the bound is relative to the push's size, with a tiny
    // floor for pushes near zero.
    EXPECT_NEAR(pushed.x, exact.x, 1e-9 * size + 1e-12) << i;
    EXPECT_NEAR(pushed.y, exact.y, 1e-9 * size + 1e-12) << i;
  }
}

TEST(BarnesHutTree, GroupsStandForTheirPointsClosely) {
  const std::vector<LayoutPoint> points = scattered(3000);
  const BarnesHutTree tree(points);
  double error = 0;
  double total = 0;
  for (size_t i = 0; i < points.size(); i += 7) {
    const LayoutPoint exact = direct_push(points, i);
    const LayoutPoint pushed = tree.push_at(points[i], i, 0.8);
    error += std::hypot(pushed.x - exact.x, pushed.y - exact.y);
    total += std::hypot(exact.x, exact.y);
  }
  // The bound is on the totals, not per point, so a single point whose pushes nearly cancel cannot
  // fail it alone.
  EXPECT_LT(error, 0.05 * total);
}

TEST(BarnesHutTree, PointsThatCoincideBuildAndPushNowhere) {
  std::vector<LayoutPoint> points(1000, LayoutPoint{3, 4});
  points.push_back({13, 4});
  const BarnesHutTree tree(points);
  // The 1000 copies keep splitting until kMaxDepth and then share a leaf. Point 0 is skipped as
  // self, and its 999 copies add nothing at distance 0, leaving (3 - 13) / 10² = -0.1.
  const LayoutPoint same = tree.push_at({3, 4}, 0, 0.8);
  // Only the one point ten pixels to the right pushes, leftwards.
  EXPECT_NEAR(same.x, -0.1, 1e-12);
  EXPECT_EQ(same.y, 0);
  // kNoPoint excludes no point; from (3, 14) every point lies 10 below, so each pushes upward and
  // none sits at distance 0.
  const LayoutPoint outside = tree.push_at({3, 14}, BarnesHutTree::kNoPoint, 0.8);
  EXPECT_TRUE(std::isfinite(outside.x) && std::isfinite(outside.y));
  EXPECT_GT(outside.y, 0);
  // An empty tree has no cells and returns a zero push.
  EXPECT_EQ(BarnesHutTree({}).push_at({1, 1}, BarnesHutTree::kNoPoint, 0.8), LayoutPoint{});
}

}  // namespace
}  // namespace quillory
