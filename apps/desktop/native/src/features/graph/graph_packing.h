#pragma once

// The graph packed for the trip to the page: the same nodes and edges, every field of them,
// in a few bytes for each where the plain form spends hundreds. The graph screen reads a
// graph of thousands of nodes in one go, and the time the window stands still while it does
// grows with the answer's bytes (carried, turned into text, read); packed, the whole graph
// of a large address book is a fraction of the plain answer.
//
// Nodes and edges are columns, one entry per node or edge in the graph's order:
//   - Repeated texts (kinds, titles, pictures, colours, tag names, relation types, edge
//     labels) are numbers: 0 for none, else the text's place in `texts` plus one.
//   - An edge names its ends by their places among the nodes.
//   - An edge's id is the one its kind makes of its ends (edge_id_of_ends) unless the edge
//     is listed in `edges.named` with its own id (every relationship edge is).
//   - The fields that only some edges have (relation type, strength, label, weight,
//     metadata) are kept for the edges listed in `edges.detailed`, in that order; every
//     other edge has none of them.
//   - A metadata object is an array: the place of its keys in `keys`, then its values in
//     that order.
// A graph that does not fit these rules (an edge whose end is no node, metadata that is
// neither an object nor null) is not packed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "features/graph/graph_data.h"
#include "json/value.h"
#include "shapes/type_ref.h"

namespace quillory {

struct PackedNodes {
  std::vector<std::string> id;
  std::vector<int64_t> type;  // text numbers, as all the int64_t columns of texts below
  std::vector<std::string> label;
  std::vector<int64_t> ref_id;
  std::vector<int64_t> title;
  std::vector<int64_t> avatar;
  std::vector<std::optional<std::vector<int64_t>>> tags;
  std::vector<std::optional<int64_t>> size;
  std::vector<int64_t> color;
  std::vector<std::optional<int64_t>> degree;
  std::vector<json::Value> metadata;
  std::vector<std::optional<double>> x;
  std::vector<std::optional<double>> y;
  bool operator==(const PackedNodes&) const = default;
};

struct PackedEdges {
  std::vector<int64_t> source;  // node places
  std::vector<int64_t> target;
  std::vector<int64_t> type;
  std::vector<int64_t> edge_type;
  std::vector<int64_t> source_type;
  std::vector<int64_t> target_type;
  // The edges whose id is their own, and those ids.
  std::vector<int64_t> named;
  std::vector<std::string> id;
  // The edges with more than their kind and ends, and what they have, one entry each.
  std::vector<int64_t> detailed;
  std::vector<int64_t> relation_type;
  std::vector<std::optional<int64_t>> strength;
  std::vector<int64_t> label;
  std::vector<std::optional<int64_t>> weight;
  std::vector<json::Value> metadata;
  bool operator==(const PackedEdges&) const = default;
};

struct PackedGraph {
  std::vector<std::string> texts;
  std::vector<std::vector<std::string>> keys;
  PackedNodes nodes;
  PackedEdges edges;
  bool operator==(const PackedGraph&) const = default;
};

// The id an edge of this kind between these ends has, or none for a kind whose ids are
// not made of its ends ("relationship").
std::optional<std::string> edge_id_of_ends(std::string_view type, std::string_view source,
                                           std::string_view target);

// None when the graph does not fit the packed form's rules.
std::optional<PackedGraph> pack_graph(const GraphData& graph);

// The graph commands' answer: the graph as its fields say, or packed when the page asks for
// it and the graph can be.
struct GraphAnswer {
  std::variant<SharedGraphData, PackedGraph> form;
};

// The text of the commands' `form` argument that asks for the packed form.
inline constexpr std::string_view kPackedGraphForm = "packed";

// The graph in the form asked for.
GraphAnswer graph_answer(std::shared_ptr<const GraphData> graph, const std::optional<std::string>& form);

void write_json(const PackedNodes& nodes, std::string& out);
void write_json(const PackedEdges& edges, std::string& out);
void write_json(const PackedGraph& packed, std::string& out);
void write_json(const GraphAnswer& answer, std::string& out);

namespace shapes {
// The page receives one of the two forms.
template <>
struct TypeOf<GraphAnswer> {
  static TypeRef get() { return TypeRef::one_of({type_of<GraphData>(), type_of<PackedGraph>()}); }
};
}  // namespace shapes

}  // namespace quillory
