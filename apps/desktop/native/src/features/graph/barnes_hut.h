#pragma once

// A quadtree over the points of a layout, for summing the push that every point gives every
// other one in O(log n) per point instead of O(n): a group of points that looks small from
// where the push is felt counts as one heavy point at its centre of mass.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace quillory {

struct LayoutPoint {
  double x = 0;
  double y = 0;
  bool operator==(const LayoutPoint&) const = default;
};

class BarnesHutTree {
 public:
  static constexpr size_t kNoPoint = static_cast<size_t>(-1);

  // The tree of `points`, which must all be finite; none may be empty.
  explicit BarnesHutTree(std::span<const LayoutPoint> points);

  // The sum over every point q but points[self] of (at - q) / |at - q|², a push away from
  // each point that weakens with distance. A group whose box, seen from `at`, is narrower
  // than `theta` times its distance counts as one point; theta 0 sums every point on its
  // own. A point exactly at `at` pushes nowhere; points farther than `reach` do not push
  // (a group counts whole while any of its square is within reach).
  LayoutPoint push_at(LayoutPoint at, size_t self, double theta,
                      double reach = std::numeric_limits<double>::infinity()) const;

  size_t size() const { return points_.size(); }

 private:
  struct Cell {
    double mass_x = 0;  // centre of mass
    double mass_y = 0;
    double count = 0;
    double min_x = 0;  // the cell's square
    double min_y = 0;
    double side = 0;
    int32_t children[4] = {-1, -1, -1, -1};
    uint32_t first = 0;  // leaf: its points in order_[first, last)
    uint32_t last = 0;
    bool leaf = true;
  };

  int32_t build(uint32_t first, uint32_t last, double min_x, double min_y, double side,
                int depth);

  std::vector<LayoutPoint> points_;
  std::vector<uint32_t> order_;  // point indices, each leaf's together
  std::vector<Cell> cells_;
};

}  // namespace quillory
