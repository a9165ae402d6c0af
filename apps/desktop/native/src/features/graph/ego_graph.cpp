/*
 * Resolves the id a page sends to one node of a GraphData and cuts the subgraph around it.
 * find_graph_node tries a UUID first and only then "kind-number". cut_ego_graph grows a set of
 * reached ids by one step per round over all edges. It then copies the reached nodes and every
 * edge with both ends reached, both in the whole graph's order.
 */
#include "features/graph/ego_graph.h"

#include <charconv>
#include <string>
#include <unordered_set>

#include "base/uuid.h"

namespace quillory {
namespace {

// A decimal integer with at most one leading sign and at least one digit, nothing else.
std::optional<int64_t> signed_decimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // Read with the sign in place so that the most negative number still fits.
  std::string digits = negative ? "-" + std::string(text) : std::string(text);
  int64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // An int64_t overflow fails from_chars, so "99999999999999999999" gives none.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<size_t> find_graph_node(const GraphData& graph, std::string_view node_id) {
  // Comparing canonical text lets any accepted UUID form match; a string that parses as a UUID
  // never falls through to the kind-number form.
  if (auto uuid = Uuid::parse(node_id); uuid.ok()) {
    const std::string canonical = uuid.value().to_string();
    for (size_t i = 0; i < graph.nodes.size(); ++i) {
      if (graph.nodes[i].id == canonical) return i;
    }
    return std::nullopt;
  }
  // The split is at the first hyphen, so "person--5" reads as kind "person" and number -5, which
  // then simply matches no node.
  const size_t hyphen = node_id.find('-');
  if (hyphen == std::string_view::npos) return std::nullopt;
  const std::string_view kind = node_id.substr(0, hyphen);
  const std::optional<int64_t> number = signed_decimal(node_id.substr(hyphen + 1));
  if (!number) return std::nullopt;
  for (size_t i = 0; i < graph.nodes.size(); ++i) {
    // The kind must equal the node's type, and the first match in node order wins.
    if (graph.nodes[i].type == kind && graph.nodes[i].ref_id == *number) return i;
  }
  return std::nullopt;
}

int64_t ego_depth(int64_t depth) { return depth < 2 ? 1 : 2; }

Result<GraphData> cut_ego_graph(const GraphData& graph, std::string_view node_id, int64_t depth) {
  const std::optional<size_t> centre = find_graph_node(graph, node_id);
  if (!centre) return CommandError::internal(std::string(kGraphNodeNotFoundMessage));
  // The views point into strings owned by `graph`, which outlives this call.
  std::unordered_set<std::string_view> reached{graph.nodes[*centre].id};
  for (int64_t step = 0; step < ego_depth(depth); ++step) {
    // Each round reads only the set from before it. Reading `reached` itself would let one pass
    // chain through nodes added earlier in that same pass and go past the depth.
    const std::unordered_set<std::string_view> before = reached;
    for (const GraphEdge& edge : graph.edges) {
      // Edges are followed in both directions.
      if (before.contains(edge.source)) reached.insert(edge.target);
      if (before.contains(edge.target)) reached.insert(edge.source);
    }
  }
  GraphData ego;
  for (const GraphNode& node : graph.nodes) {
    if (reached.contains(node.id)) ego.nodes.push_back(node);
  }
  for (const GraphEdge& edge : graph.edges) {
    // An edge between two reached nodes comes along even if the walk never crossed it.
    if (reached.contains(edge.source) && reached.contains(edge.target)) ego.edges.push_back(edge);
  }
  return ego;
}

}  // namespace quillory
