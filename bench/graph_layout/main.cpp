// The relationship graph of the workspace benchmark's address book (about 6,200 nodes and
// 20,000 edges), laid out from nothing and again after small changes.
//
//   bench_graph_layout [--runs N] [--data DIR] [--divisor N | --hubs] [--positions FILE]
//
// --divisor lays out the same address book with every count divided by N (in a folder of
// its own under DIR). --hubs lays out the window benchmark's hub workspace: the 1/16 address
// book with a person carrying 10,000 tags and a person with 10,000 relationships.
// Prints the median of N runs of each, how far apart connected and unconnected nodes end,
// and last:
//   graph_build_ms=<ms>           the graph made from the records (once, before the layouts)
//   graph_layout_ms=<ms>          the whole graph laid out from nothing
//   graph_relayout_ms=<ms>        one person and one edge added to a laid-out graph
// --positions writes "x y" per node, then "edge i j" per edge, for a look at the picture.
// Run it under `taskset -c 0,1` to see the two-core figure.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../workspace/generate.h"
#include "features/graph/graph_builder.h"
#include "features/graph/graph_layout.h"
#include "records/record_index.h"
#include "workspace/workspace_service.h"

namespace quillory::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  size_t runs = 5;
  std::filesystem::path data = "workspace-data";
  size_t divisor = 1;
  bool hubs = false;
  std::filesystem::path positions;
};

bool parse_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--hubs") {
      options.hubs = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--runs") options.runs = std::strtoul(value, nullptr, 10);
    else if (arg == "--data") options.data = value;
    else if (arg == "--divisor") options.divisor = std::strtoul(value, nullptr, 10);
    else if (arg == "--positions") options.positions = value;
    else return false;
  }
  return options.runs > 0 && options.divisor > 0 && !(options.hubs && options.divisor != 1);
}

int fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  return 1;
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double distance(const GraphNode& a, const GraphNode& b) {
  return std::hypot(*a.x - *b.x, *a.y - *b.y);
}

// How the picture is spread: the median length of an edge, the median distance of two
// nodes picked evenly over the list, the median distance from a node to its nearest one,
// and how far the farthest node lies from the centre.
void report_spacing(const GraphData& graph) {
  std::unordered_map<std::string_view, size_t> index;
  for (size_t i = 0; i < graph.nodes.size(); ++i) index.emplace(graph.nodes[i].id, i);
  std::vector<double> edges;
  for (const GraphEdge& edge : graph.edges) {
    const size_t a = index.at(edge.source);
    const size_t b = index.at(edge.target);
    if (a != b) edges.push_back(distance(graph.nodes[a], graph.nodes[b]));
  }
  std::vector<double> pairs;
  const size_t n = graph.nodes.size();
  for (size_t i = 0; i < n; i += 7) {
    pairs.push_back(distance(graph.nodes[i], graph.nodes[(i * 31 + 17) % n]));
  }
  std::vector<double> nearest;
  for (size_t i = 0; i < n; i += 5) {
    double best = std::numeric_limits<double>::infinity();
    for (size_t j = 0; j < n; ++j) {
      if (j != i) best = std::min(best, distance(graph.nodes[i], graph.nodes[j]));
    }
    nearest.push_back(best);
  }
  double extent = 0;
  for (const GraphNode& node : graph.nodes) extent = std::max(extent, std::hypot(*node.x, *node.y));
  std::printf("  median edge length %.0f px, median distance of two nodes %.0f px, median "
              "nearest neighbour %.0f px, farthest node %.0f px from the centre\n",
              median(edges), median(pairs), median(nearest), extent);
}

int run(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: bench_graph_layout [--runs N] [--data DIR] "
                         "[--divisor N | --hubs] [--positions FILE]\n");
    return 2;
  }
  // The same folders and sizes as the window benchmark's, so either may write them.
  const std::string folder =
      options.hubs           ? "workspace-hubs"
      : options.divisor == 1 ? "workspace"
                             : "workspace-1-" + std::to_string(options.divisor);
  const WorkspaceSize size = options.hubs
                                 ? WorkspaceSize{}.divided_by(16).with_hubs(10000)
                                 : WorkspaceSize{}.divided_by(options.divisor);
  const std::filesystem::path root_path = std::filesystem::absolute(options.data) / folder;
  auto generated = ensure_workspace(root_path, size);
  if (!generated.ok()) return fail(generated.error());

  WorkspaceService service;
  auto connected = service.connect_workspace(std::filesystem::canonical(root_path).string());
  if (!connected.ok()) return fail("connect: " + connected.error().message);
  auto snapshot = service.load_shared_snapshot();
  if (!snapshot.ok()) return fail("snapshot: " + snapshot.error().message);
  const auto build_start = Clock::now();
  const IndexedSnapshot records(*snapshot);
  const GraphData built = build_graph(records, [](const EntityDocument&) { return false; });
  const double build_ms = ms_since(build_start);
  std::printf("graph layout benchmark: %zu nodes, %zu edges; median of %zu runs\n",
              built.nodes.size(), built.edges.size(), options.runs);

  std::vector<double> fresh_ms;
  GraphData laid_out;
  for (size_t run = 0; run < options.runs; ++run) {
    GraphData graph = built;
    const auto start = Clock::now();
    lay_out_graph(graph, nullptr);
    fresh_ms.push_back(ms_since(start));
    if (run > 0 && graph != laid_out) return fail("two layouts of the same graph differ");
    laid_out = std::move(graph);
  }
  report_spacing(laid_out);

  // A new person known to the first person of the graph.
  GraphData changed = built;
  GraphNode added = built.nodes[1];
  added.id = "ffffffff-0000-4000-8000-000000000000";
  added.label = "new";
  changed.nodes.push_back(added);
  GraphEdge edge = built.edges.front();
  edge.id = "relationship-new";
  edge.source = built.nodes[1].id;
  edge.target = added.id;
  changed.edges.push_back(edge);
  std::vector<double> again_ms;
  for (size_t run = 0; run < options.runs; ++run) {
    GraphData graph = changed;
    const auto start = Clock::now();
    lay_out_graph(graph, &laid_out);
    again_ms.push_back(ms_since(start));
    for (size_t i = 0; i < laid_out.nodes.size(); ++i) {
      if (graph.nodes[i].x != laid_out.nodes[i].x || graph.nodes[i].y != laid_out.nodes[i].y) {
        return fail("a node that did not change moved");
      }
    }
    if (run == 0) {
      std::printf("  the new person lands %.0f px from the one they know\n",
                  distance(graph.nodes.back(), graph.nodes[1]));
    }
  }

  if (!options.positions.empty()) {
    std::ofstream out(options.positions);
    std::unordered_map<std::string_view, size_t> index;
    for (size_t i = 0; i < laid_out.nodes.size(); ++i) {
      index.emplace(laid_out.nodes[i].id, i);
      out << *laid_out.nodes[i].x << ' ' << *laid_out.nodes[i].y << ' ' << laid_out.nodes[i].type
          << '\n';
    }
    for (const GraphEdge& e : laid_out.edges) {
      out << "edge " << index.at(e.source) << ' ' << index.at(e.target) << ' ' << e.type << '\n';
    }
  }

  std::printf("graph_build_ms=%.1f\n", build_ms);
  std::printf("graph_layout_ms=%.1f\n", median(fresh_ms));
  std::printf("graph_relayout_ms=%.1f\n", median(again_ms));
  return 0;
}

}  // namespace
}  // namespace quillory::bench

int main(int argc, char** argv) { return quillory::bench::run(argc, argv); }
