#include "features/graph/barnes_hut.h"

#include <algorithm>
#include <array>

namespace quillory {
namespace {

// Few enough points that summing them one by one costs less than another level of cells.
constexpr uint32_t kLeafPoints = 8;
// Points that coincide, or nearly, would split cells forever; past this depth they share a
// leaf.
constexpr int kMaxDepth = 40;
// Cells deeper than the deepest path cannot be waiting on the stack at once.
constexpr size_t kStackCells = 4 * (kMaxDepth + 2);

}  // namespace

BarnesHutTree::BarnesHutTree(std::span<const LayoutPoint> points)
    : points_(points.begin(), points.end()) {
  if (points_.empty()) return;
  order_.resize(points_.size());
  for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  double min_x = points_[0].x;
  double max_x = min_x;
  double min_y = points_[0].y;
  double max_y = min_y;
  for (const LayoutPoint& p : points_) {
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  // A square a little wider than the points, so none lies on its far edges.
  const double side = std::max({max_x - min_x, max_y - min_y, 1.0}) * 1.0001;
  cells_.reserve(points_.size() / 2 + 1);
  build(0, static_cast<uint32_t>(order_.size()), min_x, min_y, side, 0);
}

int32_t BarnesHutTree::build(uint32_t first, uint32_t last, double min_x, double min_y,
                             double side, int depth) {
  const auto at = static_cast<int32_t>(cells_.size());
  cells_.emplace_back();
  double sum_x = 0;
  double sum_y = 0;
  for (uint32_t i = first; i < last; ++i) {
    sum_x += points_[order_[i]].x;
    sum_y += points_[order_[i]].y;
  }
  const double count = last - first;
  {
    Cell& cell = cells_[at];
    cell.mass_x = sum_x / count;
    cell.mass_y = sum_y / count;
    cell.count = count;
    cell.min_x = min_x;
    cell.min_y = min_y;
    cell.side = side;
    cell.first = first;
    cell.last = last;
  }
  if (last - first <= kLeafPoints || depth >= kMaxDepth) return at;

  const double half = side / 2;
  const double mid_x = min_x + half;
  const double mid_y = min_y + half;
  uint32_t* begin = order_.data() + first;
  uint32_t* end = order_.data() + last;
  // Stable, so that the leaves list their points in the same order on every run.
  uint32_t* lower_end =
      std::stable_partition(begin, end, [&](uint32_t i) { return points_[i].y < mid_y; });
  uint32_t* lower_left_end =
      std::stable_partition(begin, lower_end, [&](uint32_t i) { return points_[i].x < mid_x; });
  uint32_t* upper_left_end =
      std::stable_partition(lower_end, end, [&](uint32_t i) { return points_[i].x < mid_x; });
  const std::array<uint32_t, 5> bounds = {
      first, static_cast<uint32_t>(lower_left_end - order_.data()),
      static_cast<uint32_t>(lower_end - order_.data()),
      static_cast<uint32_t>(upper_left_end - order_.data()), last};
  const std::array<double, 4> xs = {min_x, mid_x, min_x, mid_x};
  const std::array<double, 4> ys = {min_y, min_y, mid_y, mid_y};
  std::array<int32_t, 4> children = {-1, -1, -1, -1};
  for (size_t q = 0; q < 4; ++q) {
    if (bounds[q] == bounds[q + 1]) continue;
    children[q] = build(bounds[q], bounds[q + 1], xs[q], ys[q], half, depth + 1);
  }
  Cell& cell = cells_[at];  // the vector may have grown meanwhile
  cell.leaf = false;
  for (size_t q = 0; q < 4; ++q) cell.children[q] = children[q];
  return at;
}

LayoutPoint BarnesHutTree::push_at(LayoutPoint at, size_t self, double theta, double reach) const {
  LayoutPoint push;
  if (cells_.empty()) return push;
  const double theta_squared = theta * theta;
  const double reach_squared = reach * reach;
  std::array<int32_t, kStackCells> stack{};
  size_t depth = 0;
  stack[depth++] = 0;
  const auto add = [&](double from_x, double from_y, double weight) {
    const double dx = at.x - from_x;
    const double dy = at.y - from_y;
    const double squared = dx * dx + dy * dy;
    if (squared <= 0) return;
    push.x += weight * dx / squared;
    push.y += weight * dy / squared;
  };
  while (depth > 0) {
    const Cell& cell = cells_[stack[--depth]];
    // The nearest point of the cell's square, when even that is out of reach.
    const double gap_x = std::max({cell.min_x - at.x, 0.0, at.x - cell.min_x - cell.side});
    const double gap_y = std::max({cell.min_y - at.y, 0.0, at.y - cell.min_y - cell.side});
    if (gap_x * gap_x + gap_y * gap_y > reach_squared) continue;
    const double dx = at.x - cell.mass_x;
    const double dy = at.y - cell.mass_y;
    const bool inside = at.x >= cell.min_x && at.x < cell.min_x + cell.side &&
                        at.y >= cell.min_y && at.y < cell.min_y + cell.side;
    if (!inside && cell.side * cell.side < theta_squared * (dx * dx + dy * dy)) {
      add(cell.mass_x, cell.mass_y, cell.count);
      continue;
    }
    if (cell.leaf) {
      for (uint32_t i = cell.first; i < cell.last; ++i) {
        if (order_[i] == self) continue;
        const LayoutPoint& q = points_[order_[i]];
        if ((at.x - q.x) * (at.x - q.x) + (at.y - q.y) * (at.y - q.y) > reach_squared) continue;
        add(q.x, q.y, 1);
      }
      continue;
    }
    for (int32_t child : cell.children) {
      if (child >= 0) stack[depth++] = child;
    }
  }
  return push;
}

}  // namespace quillory
