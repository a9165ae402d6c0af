#include "features/graph/graph_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <numbers>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "features/graph/barnes_hut.h"
#include "workspace/parallel_for.h"

namespace quillory {
namespace {

// The distance the forces balance at for two connected nodes alone, in pixels.
constexpr double kSpacing = 120;
// How strongly every node is held towards the origin, as by a spring of this strength.
constexpr double kGravity = 0.5;
// The push of all nodes together grows towards the rim of the drawing, and a node held by
// fewer edges than the others would be pushed out far beyond them. So each node is held
// towards the origin by the strength its edges lack from the average node's (which counts
// as at least kLeastHold and at most kMostHold), and the drawing is a disc about
// kSpacing * 1.8 / sqrt(hold) between neighbours. A higher most would hold a group of
// friends so firmly that it is squeezed into a spoke between its neighbouring groups.
constexpr double kLeastHold = 1.0;
constexpr double kMostHold = 2.5;
// After a small change the nodes that stay no longer give way, so the push of the whole
// would carry a new node off: the new ones are pushed only by nodes this near (in
// kSpacing), and held towards where they started as the others are held towards the
// origin.
constexpr double kLocalReach = 2;
// Groups of nodes narrower than this share of their distance push as one.
constexpr double kTheta = 1.0;
// A node with more edges than this (the owner, a tag on half the persons) pulls each of its
// neighbours more weakly, so that its neighbours are not all crushed onto it.
constexpr double kHubEdges = 20;
// Node-steps one layout may take: a small graph gets many steps, a large one fewer.
constexpr double kStepBudget = 2.0e6;
constexpr size_t kFewestSteps = 60;
constexpr size_t kMostSteps = 400;
// Past this many node-steps a layout takes fewer steps than kFewestSteps, down to kLeastSteps:
// the graph of a large address book (6,000 nodes, 20,000 edges) still takes kFewestSteps, one
// three times as large (a person with ten thousand tags and one with ten thousand friends
// beside it) about half as many, and waits half a second on two cores rather than a second.
constexpr double kWorkCap = 3.0e6;
constexpr size_t kLeastSteps = 10;
constexpr size_t kNodesPerThread = 1000;
// The last step moves a node at most this share of kSpacing.
constexpr double kLastMove = 0.02;
// Positions are kept to a tenth of a pixel: finer says nothing on screen. Divided rather
// than multiplied back, so that each is the double nearest its short decimal text.
constexpr double kStepsPerPixel = 10;

// A stream of numbers in [0, 1) that starts from a node's id.
class IdSeed {
 public:
  explicit IdSeed(std::string_view id) {
    uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a
    for (char c : id) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 0x100000001b3ULL;
    }
    state_ = hash;
  }
  double next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);  // splitmix64
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }
  // A point in the disc of this radius, spread evenly over its area.
  LayoutPoint in_disc(double radius) {
    const double r = radius * std::sqrt(next());
    const double angle = 2 * std::numbers::pi * next();
    return {r * std::cos(angle), r * std::sin(angle)};
  }

 private:
  uint64_t state_ = 0;
};

bool finite(LayoutPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

double length(LayoutPoint p) { return std::hypot(p.x, p.y); }

double to_unit(double value) { return std::round(value * kStepsPerPixel) / kStepsPerPixel; }

// The edges at each node, both ways, with the strength of their pull.
struct Springs {
  std::vector<size_t> first;  // node i's springs are [first[i], first[i + 1])
  std::vector<uint32_t> other;
  std::vector<double> strength;
};

Springs springs_of(const GraphData& graph) {
  const size_t n = graph.nodes.size();
  std::unordered_map<std::string_view, uint32_t> index;
  index.reserve(n);
  for (uint32_t i = 0; i < n; ++i) index.try_emplace(graph.nodes[i].id, i);
  std::vector<std::pair<uint32_t, uint32_t>> ends;
  ends.reserve(graph.edges.size());
  std::vector<size_t> degree(n, 0);
  for (const GraphEdge& edge : graph.edges) {
    auto source = index.find(edge.source);
    auto target = index.find(edge.target);
    if (source == index.end() || target == index.end() || source->second == target->second) {
      continue;
    }
    ends.emplace_back(source->second, target->second);
    ++degree[source->second];
    ++degree[target->second];
  }
  Springs springs;
  springs.first.assign(n + 1, 0);
  for (size_t i = 0; i < n; ++i) springs.first[i + 1] = springs.first[i] + degree[i];
  springs.other.resize(springs.first[n]);
  springs.strength.resize(springs.first[n]);
  std::vector<size_t> filled(springs.first.begin(), springs.first.end() - 1);
  for (const auto& [a, b] : ends) {
    const double busiest = static_cast<double>(std::max(degree[a], degree[b]));
    const double strength = std::min(1.0, kHubEdges / busiest);
    springs.other[filled[a]] = b;
    springs.strength[filled[a]++] = strength;
    springs.other[filled[b]] = a;
    springs.strength[filled[b]++] = strength;
  }
  return springs;
}

class ForceLayout {
 public:
  ForceLayout(const GraphData& graph, const GraphData* previous)
      : graph_(graph), springs_(springs_of(graph)), position_(graph.nodes.size()),
        fixed_(graph.nodes.size(), false) {
    const size_t n = graph.nodes.size();
    std::vector<double> held(n, 0);
    double all_held = 0;
    for (size_t i = 0; i < n; ++i) {
      for (size_t s = springs_.first[i]; s < springs_.first[i + 1]; ++s) {
        held[i] += springs_.strength[s];
      }
      all_held += held[i];
    }
    average_hold_ =
        n == 0 ? 0 : std::clamp(all_held / static_cast<double>(n), kLeastHold, kMostHold);
    gravity_.resize(n);
    for (size_t i = 0; i < n; ++i) {
      gravity_[i] = kGravity + std::max(0.0, average_hold_ - held[i]);
    }
    centre_.resize(n);
    if (previous == nullptr) return;
    std::unordered_map<std::string_view, LayoutPoint> before;
    before.reserve(previous->nodes.size());
    for (const GraphNode& node : previous->nodes) {
      if (!node.x || !node.y) continue;
      const LayoutPoint at{*node.x, *node.y};
      if (finite(at)) before.try_emplace(node.id, at);
    }
    for (size_t i = 0; i < graph.nodes.size(); ++i) {
      auto kept = before.find(graph.nodes[i].id);
      if (kept == before.end()) continue;
      position_[i] = kept->second;
      fixed_[i] = true;
    }
  }

  void run() {
    for (size_t i = 0; i < fixed_.size(); ++i) {
      if (!fixed_[i]) moving_.push_back(i);
    }
    if (moving_.empty()) return;
    const bool fresh = moving_.size() == fixed_.size();
    // Fewer new nodes than nodes that stay: the new ones feel only what is near them and
    // their edges, so that each settles beside its neighbours, and one without edges where
    // it started. More (a first import into a nearly empty workspace): the new nodes are
    // laid out as a whole around those that stay.
    const bool local = moving_.size() * 2 < fixed_.size();
    if (fresh) {
      start_in_disc();
    } else {
      start_beside_neighbours();
    }
    if (local) {
      for (size_t i : moving_) {
        centre_[i] = position_[i];
        gravity_[i] = kGravity + average_hold_;
      }
      reach_ = kLocalReach * kSpacing;
    }

    std::vector<LayoutPoint> still;
    for (size_t i = 0; i < fixed_.size(); ++i) {
      if (fixed_[i]) still.push_back(position_[i]);
    }
    const BarnesHutTree still_tree(still);

    size_t work = moving_.size();
    for (size_t i : moving_) work += springs_.first[i + 1] - springs_.first[i];
    // A graph far beyond any address book (a hostile workspace) still ends in bounded time.
    const auto steps = std::min(
        std::clamp(static_cast<size_t>(kStepBudget / static_cast<double>(work)), kFewestSteps,
                   kMostSteps),
        std::max(kLeastSteps, static_cast<size_t>(kWorkCap / static_cast<double>(work))));
    const double first_move = local ? kSpacing : std::max(kSpacing, start_radius() / 8);
    const double last_move = kSpacing * kLastMove;

    // Threads are started anew for every step; below this many nodes each, that costs more
    // than it saves. parallel_for takes no more than the cores the process may run on.
    const size_t threads = std::max<size_t>(1, moving_.size() / kNodesPerThread);
    std::vector<LayoutPoint> moving_at(moving_.size());
    std::vector<LayoutPoint> next(moving_.size());
    for (size_t step = 0; step < steps; ++step) {
      const double share = static_cast<double>(step) / static_cast<double>(steps - 1);
      const double most = first_move * std::pow(last_move / first_move, share);
      for (size_t m = 0; m < moving_.size(); ++m) moving_at[m] = position_[moving_[m]];
      const BarnesHutTree moving_tree(moving_at);
      parallel_for(
          moving_.size(),
          [&](size_t m) { next[m] = moved(moving_[m], m, moving_tree, still_tree, most); },
          threads);
      for (size_t m = 0; m < moving_.size(); ++m) position_[moving_[m]] = next[m];
    }
  }

  void write(GraphData& graph) const {
    for (size_t i = 0; i < graph.nodes.size(); ++i) {
      const LayoutPoint at = position_[i];
      graph.nodes[i].x = fixed_[i] ? at.x : to_unit(at.x);
      graph.nodes[i].y = fixed_[i] ? at.y : to_unit(at.y);
    }
  }

 private:
  double start_radius() const {
    return kSpacing * std::sqrt(static_cast<double>(graph_.nodes.size())) * 0.6;
  }

  void start_in_disc() {
    const double radius = start_radius();
    for (size_t i : moving_) position_[i] = IdSeed(graph_.nodes[i].id).in_disc(radius);
  }

  // Each new node starts at the middle of its neighbours that already have a place, a little
  // to one side; a new node with no such neighbour starts on a ring around what is drawn,
  // and its own new neighbours follow it.
  void start_beside_neighbours() {
    std::vector<bool> placed = fixed_;
    double reach = 0;
    for (size_t i = 0; i < fixed_.size(); ++i) {
      if (fixed_[i]) reach = std::max(reach, length(position_[i]));
    }
    const double ring = reach + kSpacing;
    std::deque<size_t> waiting;
    const auto wait_for_neighbours = [&](size_t i) {
      for (size_t s = springs_.first[i]; s < springs_.first[i + 1]; ++s) {
        if (!placed[springs_.other[s]]) waiting.push_back(springs_.other[s]);
      }
    };
    for (size_t i = 0; i < fixed_.size(); ++i) {
      if (fixed_[i]) wait_for_neighbours(i);
    }
    size_t next_unreached = 0;
    while (true) {
      while (!waiting.empty()) {
        const size_t i = waiting.front();
        waiting.pop_front();
        if (placed[i]) continue;
        // Weighed by the pull of each edge: a person who knows someone starts beside them
        // rather than beside the owner everyone is tied to.
        LayoutPoint sum;
        double weight = 0;
        for (size_t s = springs_.first[i]; s < springs_.first[i + 1]; ++s) {
          const size_t j = springs_.other[s];
          if (!placed[j]) continue;
          sum.x += position_[j].x * springs_.strength[s];
          sum.y += position_[j].y * springs_.strength[s];
          weight += springs_.strength[s];
        }
        const LayoutPoint aside = IdSeed(graph_.nodes[i].id).in_disc(kSpacing / 2);
        const LayoutPoint start{sum.x / weight + aside.x, sum.y / weight + aside.y};
        position_[i] = finite(start) ? start : aside;
        placed[i] = true;
        wait_for_neighbours(i);
      }
      while (next_unreached < placed.size() && placed[next_unreached]) ++next_unreached;
      if (next_unreached == placed.size()) return;
      IdSeed seed(graph_.nodes[next_unreached].id);
      const double angle = 2 * std::numbers::pi * seed.next();
      const double radius = ring + kSpacing * seed.next();
      const LayoutPoint start{radius * std::cos(angle), radius * std::sin(angle)};
      position_[next_unreached] = finite(start) ? start : LayoutPoint{};
      placed[next_unreached] = true;
      wait_for_neighbours(next_unreached);
    }
  }

  // Where node i (the m-th moving node) goes in this step: pushed away from every node,
  // pulled by its edges and towards its centre, by at most `most` pixels.
  LayoutPoint moved(size_t i, size_t m, const BarnesHutTree& moving_tree,
                    const BarnesHutTree& still_tree, double most) const {
    const LayoutPoint at = position_[i];
    LayoutPoint push = moving_tree.push_at(at, m, kTheta, reach_);
    if (still_tree.size() > 0) {
      const LayoutPoint still = still_tree.push_at(at, BarnesHutTree::kNoPoint, kTheta, reach_);
      push.x += still.x;
      push.y += still.y;
    }
    const double k = kSpacing;
    LayoutPoint force{push.x * k * k, push.y * k * k};
    for (size_t s = springs_.first[i]; s < springs_.first[i + 1]; ++s) {
      const LayoutPoint to = position_[springs_.other[s]];
      const double dx = to.x - at.x;
      const double dy = to.y - at.y;
      force.x += dx * springs_.strength[s];
      force.y += dy * springs_.strength[s];
    }
    force.x -= gravity_[i] * (at.x - centre_[i].x);
    force.y -= gravity_[i] * (at.y - centre_[i].y);
    const double size = length(force);
    if (!std::isfinite(size) || size == 0) return at;
    const double scale = std::min(1.0, most / size);
    const LayoutPoint to{at.x + force.x * scale, at.y + force.y * scale};
    return finite(to) ? to : at;
  }

  const GraphData& graph_;
  const Springs springs_;
  double average_hold_ = 0;
  std::vector<double> gravity_;  // per node, towards its centre_
  std::vector<LayoutPoint> centre_;
  double reach_ = std::numeric_limits<double>::infinity();  // of the push between nodes
  std::vector<LayoutPoint> position_;
  std::vector<bool> fixed_;
  std::vector<size_t> moving_;
};

}  // namespace

void lay_out_graph(GraphData& graph, const GraphData* previous) {
  ForceLayout layout(graph, previous);
  layout.run();
  layout.write(graph);
}

}  // namespace quillory
