/*
 * Checks lay_out_graph on graphs built from numbered ids, on the shared fixture and on a generated
 * address book. Each test builds a GraphData and runs it through laid_out, optionally with an
 * earlier layout. It then compares the positions with a second run, with the earlier layout, or
 * with bounds in pixels. Ids come from id_of, so node number i in a list of links always names the
 * same node, and later additions such as id_of(500) never clash with the 121 ids of
 * address_book(120).
 */
#include "features/graph/graph_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <regex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "features/graph/graph_builder.h"
#include "features/graph/graph_fixture.h"
#include "shapes/codec.h"

namespace quillory {
namespace {

std::string id_of(size_t i) {
  char text[40];
  // %08zx writes i as eight hex digits padded with zeros, so 26 gives
  // "0000001a-0000-4000-8000-000000000000"; the 36 characters and the terminator fit in the
  // 40-byte buffer.
  std::snprintf(text, sizeof text, "%08zx-0000-4000-8000-000000000000", i);
  return text;
}

GraphNode node(std::string id) {
  GraphNode n;
  n.id = std::move(id);
  n.type = "person";
  return n;
}

GraphEdge edge(const std::string& a, const std::string& b) {
  GraphEdge e;
  // The id is built from both ends, so a pair linked twice gives two edges with the same id, as
  // the repeats case needs.
  e.id = "relationship-" + a + "-" + b;
  e.source = a;
  e.target = b;
  e.type = "relationship";
  return e;
}

// n nodes; `links` as pairs of node numbers.
GraphData graph_of(size_t n, const std::vector<std::pair<size_t, size_t>>& links) {
  GraphData graph;
  for (size_t i = 0; i < n; ++i) graph.nodes.push_back(node(id_of(i)));
  for (auto [a, b] : links) graph.edges.push_back(edge(id_of(a), id_of(b)));
  return graph;
}

GraphData fixture_graph() {
  const IndexedSnapshot records = testing::indexed_records(graph_test::graph_fixture());
  return build_graph(records, [](const EntityDocument&) { return false; });
}

// An owner tied to everyone, clusters of ten, and a few ties across: the shape of an
// address book, at any size. Repeatable: no random device.
GraphData address_book(size_t persons) {
  std::vector<std::pair<size_t, size_t>> links;
  // A fixed seed and a linear congruential step make every call build the same graph; state >> 33
  // keeps the top 31 bits.
  uint64_t state = 12345;
  const auto next = [&] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<size_t>(state >> 33);
  };
  for (size_t i = 1; i <= persons; ++i) {
    links.emplace_back(0, i);
    // Persons are grouped by tens, each tied to the first of its group: i = 17 gives 16 / 10 * 10
    // + 1 = 11, so persons 11 to 20 tie to 11, and 11 itself is skipped to avoid a loop.
    const size_t group = (i - 1) / 10 * 10 + 1;
    if (i != group) links.emplace_back(group, i);
    // The random tie can land on i itself or repeat an earlier edge; the layout drops loops and
    // counts repeats twice.
    links.emplace_back(i, 1 + next() % persons);
  }
  return graph_of(persons + 1, links);
}

// Takes the graph by value, so callers can lay out the same input twice and compare.
GraphData laid_out(GraphData graph, const GraphData* previous = nullptr) {
  lay_out_graph(graph, previous);
  return graph;
}

double distance(const GraphNode& a, const GraphNode& b) {
  return std::hypot(*a.x - *b.x, *a.y - *b.y);
}

void expect_finite(const GraphData& graph, const std::string& what) {
  for (const GraphNode& n : graph.nodes) {
    // ASSERT leaves only this helper, not the test, so the caller's later checks still run.
    ASSERT_TRUE(n.x && n.y) << what << ": " << n.id;
    EXPECT_TRUE(std::isfinite(*n.x) && std::isfinite(*n.y)) << what << ": " << n.id;
  }
}

const GraphNode* find(const GraphData& graph, const std::string& id) {
  for (const GraphNode& n : graph.nodes) {
    if (n.id == id) return &n;
  }
  return nullptr;
}

TEST(GraphLayout, TheSameGraphGivesTheSamePositions) {
  for (const GraphData& graph : {fixture_graph(), address_book(400)}) {
    const GraphData first = laid_out(graph);
    const GraphData second = laid_out(graph);
    // Compares whole GraphData values, positions included, so any difference between runs fails
    // here.
    EXPECT_EQ(first, second);
    // Positions go out to a tenth of a pixel, and the nodes do not all coincide.
    double spread = 0;
    // Allows a whole number or exactly one decimal digit for each coordinate, matching the
    // rounding to a tenth of a pixel, and needs y to close the object.
    const std::regex short_number(R"("x":-?[0-9]+(\.[0-9])?,"y":-?[0-9]+(\.[0-9])?\})");
    for (const GraphNode& n : first.nodes) {
      EXPECT_TRUE(std::regex_search(to_json_text(n), short_number)) << to_json_text(n);
      spread = std::max(spread, std::hypot(*n.x, *n.y));
    }
    if (first.nodes.size() > 1) {
      // A single node may sit at the origin, so the spread is checked only with two or more.
      EXPECT_GT(spread, 10);
    }
  }
}

TEST(GraphLayout, EveryNodeGetsAFinitePosition) {
  // A NaN and an infinite earlier coordinate are not taken as kept positions, so nodes 0 and 1 are
  // laid out as new.
  GraphData poisoned = graph_of(3, {{0, 1}});
  poisoned.nodes[0].x = std::numeric_limits<double>::quiet_NaN();
  poisoned.nodes[0].y = 0;
  poisoned.nodes[1].x = std::numeric_limits<double>::infinity();
  poisoned.nodes[1].y = 1;
  const struct {
    const char* what;
    GraphData graph;
    GraphData previous;
  } cases[] = {
      {"empty", GraphData{}, GraphData{}},
      {"one node", graph_of(1, {}), GraphData{}},
      {"no edges", graph_of(50, {}), GraphData{}},
      {"loops, repeats and dangling ends",
       [] {
         // The loop {0,0} and the edge to "gone" are skipped by the layout; {0,1} twice and {1,0}
         // give node 0 three springs to node 1.
         GraphData g = graph_of(4, {{0, 0}, {0, 1}, {0, 1}, {1, 0}, {2, 3}});
         g.edges.push_back(edge(id_of(2), "gone"));
         return g;
       }(),
       GraphData{}},
      {"the fixture", fixture_graph(), GraphData{}},
      {"a star", graph_of(300, [] {
         std::vector<std::pair<size_t, size_t>> links;
         for (size_t i = 1; i < 300; ++i) links.emplace_back(0, i);
         return links;
       }()),
       GraphData{}},
      {"previous positions that are not numbers", graph_of(3, {{0, 1}, {1, 2}}), poisoned},
      {"every previous node at one point", graph_of(6, {{0, 5}, {1, 5}}), [] {
         // Five earlier nodes at one point; node 5 is new and tied to 0 and 1, so it starts at
         // their common place plus its offset from its id.
         GraphData g = graph_of(5, {});
         for (GraphNode& n : g.nodes) n.x = n.y = 7.0;
         return g;
       }()},
      {"previous positions far out", graph_of(3, {{0, 2}}), [] {
         GraphData g = graph_of(2, {});
         // Distances of about 1e300 can push a force to infinity, and every output must still be
         // finite.
         g.nodes[0].x = g.nodes[0].y = 1e300;
         g.nodes[1].x = g.nodes[1].y = -1e300;
         return g;
       }()},
  };
  for (const auto& c : cases) {
    // previous is passed even when empty, so all nodes are new and the layout starts from the
    // disc.
    const GraphData out = laid_out(c.graph, &c.previous);
    ASSERT_EQ(out.nodes.size(), c.graph.nodes.size()) << c.what;
    expect_finite(out, c.what);
  }
}

TEST(GraphLayout, NodesThatStayKeepTheirExactPositions) {
  const GraphData before = laid_out(address_book(120));
  const std::string newcomer = id_of(500);
  const std::string other = id_of(501);
  const auto with = [&](const std::function<void(GraphData&)>& change) {
    // Each case starts from a fresh copy of the same graph that before was laid out from.
    GraphData g = address_book(120);
    change(g);
    return g;
  };
  const struct {
    const char* what;
    GraphData graph;
  } cases[] = {
      {"an edge between two nodes that were there",
       with([&](GraphData& g) { g.edges.push_back(edge(id_of(3), id_of(77))); })},
      {"a new person known to one who was there", with([&](GraphData& g) {
         g.nodes.push_back(node(newcomer));
         g.edges.push_back(edge(id_of(5), newcomer));
       })},
      {"two new persons who only know each other", with([&](GraphData& g) {
         g.nodes.push_back(node(newcomer));
         g.nodes.push_back(node(other));
         g.edges.push_back(edge(newcomer, other));
       })},
      {"a person removed with their edges", with([&](GraphData& g) {
         const std::string gone = id_of(40);
         std::erase_if(g.nodes, [&](const GraphNode& n) { return n.id == gone; });
         std::erase_if(g.edges,
                       [&](const GraphEdge& e) { return e.source == gone || e.target == gone; });
       })},
      {"an edge removed", with([&](GraphData& g) { g.edges.erase(g.edges.begin() + 7); })},
  };
  for (const auto& c : cases) {
    const GraphData after = laid_out(c.graph, &before);
    expect_finite(after, c.what);
    for (const GraphNode& n : after.nodes) {
      const GraphNode* was = find(before, n.id);
      if (was == nullptr) continue;
      // Exact equality: a kept node's position is written back without rounding.
      EXPECT_EQ(n.x, was->x) << c.what << ": " << n.id;
      EXPECT_EQ(n.y, was->y) << c.what << ": " << n.id;
    }
    // The same change laid out again lands the new nodes in the same places.
    EXPECT_EQ(laid_out(c.graph, &before), after) << c.what;
  }
  // A new person starts beside the one they know and stays near them, clear of the rest.
  const GraphData grown = laid_out(cases[1].graph, &before);
  // Nodes that stay do not move, so the newcomer must settle near person 5 despite the pull of
  // everyone else.
  EXPECT_LT(distance(*find(grown, newcomer), *find(grown, id_of(5))), 250);
  for (const GraphNode& n : grown.nodes) {
    if (n.id != newcomer) {
      EXPECT_GT(distance(*find(grown, newcomer), n), 30) << n.id;
    }
  }

  // Everyone new but the owner: the owner stays, the rest spread out around them.
  const GraphData owner_only = laid_out(graph_of(1, {}));
  // 120 of 121 nodes are new, more than half, so they are laid out as a whole around the owner
  // rather than each near its own place.
  const GraphData imported = laid_out(address_book(120), &owner_only);
  expect_finite(imported, "an import");
  EXPECT_EQ(imported.nodes[0].x, owner_only.nodes[0].x);
  EXPECT_EQ(imported.nodes[0].y, owner_only.nodes[0].y);
  double nearest = std::numeric_limits<double>::infinity();
  for (size_t i = 1; i < imported.nodes.size(); ++i) {
    for (size_t j = i + 1; j < imported.nodes.size(); ++j) {
      nearest = std::min(nearest, distance(imported.nodes[i], imported.nodes[j]));
    }
  }
  // The owner is left out of the pairs: i starts at 1.
  EXPECT_GT(nearest, 10);
}

TEST(GraphLayout, PositionsGoOutAsPlainNumbers) {
  GraphNode placed = node(id_of(1));
  placed.x = -1234.5;
  placed.y = 0.1;
  const std::string text = to_json_text(placed);
  // x and y follow metadata and print as short decimals; unset coordinates print as null.
  EXPECT_NE(text.find(R"("metadata":null,"x":-1234.5,"y":0.1})"), std::string::npos) << text;
  EXPECT_NE(to_json_text(node(id_of(1))).find(R"("x":null,"y":null})"), std::string::npos);
}

TEST(GraphLayout, ConnectedNodesEndNearerThanUnconnectedOnes) {
  // Three rings of eight, each ring's first node tied to the next ring's.
  std::vector<std::pair<size_t, size_t>> links;
  for (size_t ring = 0; ring < 3; ++ring) {
    for (size_t k = 0; k < 8; ++k) links.emplace_back(ring * 8 + k, ring * 8 + (k + 1) % 8);
    // Ring 0's first node ties to node 8, ring 1's to node 16 and ring 2's back to node 0, so 27
    // links in all.
    links.emplace_back(ring * 8, ((ring + 1) % 3) * 8);
  }
  const GraphData graph = laid_out(graph_of(24, links));
  std::vector<std::vector<bool>> linked(24, std::vector<bool>(24, false));
  double edge_sum = 0;
  for (auto [a, b] : links) {
    linked[a][b] = linked[b][a] = true;
    edge_sum += distance(graph.nodes[a], graph.nodes[b]);
  }
  double other_sum = 0;
  size_t others = 0;
  for (size_t a = 0; a < 24; ++a) {
    for (size_t b = a + 1; b < 24; ++b) {
      if (linked[a][b]) continue;
      other_sum += distance(graph.nodes[a], graph.nodes[b]);
      ++others;
    }
  }
  const double edge_mean = edge_sum / static_cast<double>(links.size());
  // The mean edge length times 1.5 must stay below the mean distance of the unlinked pairs.
  EXPECT_LT(edge_mean * 1.5, other_sum / static_cast<double>(others));
  // Pixels the canvas can draw: neighbours neither on top of each other nor screens apart.
  EXPECT_GT(edge_mean, 60);
  EXPECT_LT(edge_mean, 300);
  // A node is nearer to its own ring's middle than to the other rings' middles.
  for (size_t i = 0; i < 24; ++i) {
    double nearest_other = std::numeric_limits<double>::infinity();
    double own = 0;
    for (size_t ring = 0; ring < 3; ++ring) {
      double x = 0;
      double y = 0;
      for (size_t k = 0; k < 8; ++k) {
        x += *graph.nodes[ring * 8 + k].x / 8;
        y += *graph.nodes[ring * 8 + k].y / 8;
      }
      const double d = std::hypot(*graph.nodes[i].x - x, *graph.nodes[i].y - y);
      // Node i belongs to ring i / 8.
      if (ring == i / 8) {
        own = d;
      } else {
        nearest_other = std::min(nearest_other, d);
      }
    }
    EXPECT_LT(own, nearest_other) << i;
  }
}

TEST(GraphLayout, ALargeGraphStaysFiniteAndSpreadOut) {
  // 3,001 nodes, with up to three edges per person.
  const GraphData graph = laid_out(address_book(3000));
  expect_finite(graph, "large");
  double extent = 0;
  for (const GraphNode& n : graph.nodes) extent = std::max(extent, std::hypot(*n.x, *n.y));
  EXPECT_GT(extent, 1000);
  EXPECT_LT(extent, 1e6);
}

}  // namespace
}  // namespace quillory
