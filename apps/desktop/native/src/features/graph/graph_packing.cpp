/*
 * Turns a GraphData into a PackedGraph for answers that ask for kPackedGraphForm. Each field of
 * the nodes and of the edges becomes one list, repeated strings become numbers into one shared
 * text table, and metadata objects with the same keys share one key list. pack_graph packs nodes,
 * then edges, through one Tables, so both use the same tables. If any metadata is neither null nor
 * an object, or an edge names a node that is absent, packing fails and graph_answer sends the
 * plain graph instead. The shape descriptions fix the JSON names and their order for the
 * write_json overloads.
 */
#include "features/graph/graph_packing.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "features/graph/graph_coordinate.h"
#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using shapes::kind::ListOf;
using shapes::kind::OrNull;
using PN = PackedNodes;
using PE = PackedEdges;
using PG = PackedGraph;

using Coordinates = ListOf<OrNull<GraphCoordinate>>;

constexpr auto kPackedNodes = shapes::shape<PN>("PackedNodes",
                                                  field("id", &PN::id),
                                                  field("type", &PN::type),
                                                  field("label", &PN::label),
                                                  field("ref_id", &PN::ref_id),
                                                  field("title", &PN::title),
                                                  field("avatar", &PN::avatar),
                                                  field("tags", &PN::tags),
                                                  field("size", &PN::size),
                                                  field("color", &PN::color),
                                                  field("degree", &PN::degree),
                                                  field("metadata", &PN::metadata),
                                                  field("x", &PN::x).as(Coordinates{}),
                                                  field("y", &PN::y).as(Coordinates{}));

constexpr auto kPackedEdges = shapes::shape<PE>("PackedEdges",
                                                  field("source", &PE::source),
                                                  field("target", &PE::target),
                                                  field("type", &PE::type),
                                                  field("edge_type", &PE::edge_type),
                                                  field("source_type", &PE::source_type),
                                                  field("target_type", &PE::target_type),
                                                  field("named", &PE::named),
                                                  field("id", &PE::id),
                                                  field("detailed", &PE::detailed),
                                                  field("relation_type", &PE::relation_type),
                                                  field("strength", &PE::strength),
                                                  field("label", &PE::label),
                                                  field("weight", &PE::weight),
                                                  field("metadata", &PE::metadata));

constexpr auto kPackedGraph = shapes::shape<PG>("PackedGraph",
                                                  field("texts", &PG::texts),
                                                  field("keys", &PG::keys),
                                                  field("nodes", &PG::nodes),
                                                  field("edges", &PG::edges));

const shapes::Registered kRegistered(kPackedNodes, kPackedEdges, kPackedGraph);

// Numbers texts in the order they first come, and metadata key lists the same way.
class Tables {
 public:
  explicit Tables(PackedGraph& packed) : packed_(packed) {}

  int64_t text(const std::string& value) {
    // Text numbers start at 1, so 0 is free to mean absent: the first text gets 1 and sits at
    // texts[0].
    auto [at, added] = texts_.try_emplace(value, static_cast<int64_t>(packed_.texts.size()) + 1);
    if (added) packed_.texts.push_back(value);
    return at->second;
  }
  int64_t text(const std::optional<std::string>& value) { return value ? text(*value) : 0; }

  // Null stays null; an object becomes [key list, values...]; anything else cannot be packed.
  std::optional<json::Value> metadata(const json::Value& value) {
    // An engaged null: null metadata packs, and only an empty optional means failure.
    if (value.is_null()) return json::Value();
    if (!value.is_object()) return std::nullopt;
    // In the order the plain form writes them: by the keys' bytes.
    std::vector<const json::Member*> members;
    for (const json::Member& member : value.as_object()) members.push_back(&member);
    // Sorted by key bytes as the plain form writes them; stable_sort keeps equal keys in their
    // order.
    std::stable_sort(members.begin(), members.end(),
                     [](const json::Member* a, const json::Member* b) { return a->key < b->key; });
    // Without the lengths, keys {"a:b"} and {"a","b"} could join alike; with them they give
    // "3:a:b" and "1:a1:b".
    std::string joined;  // each key after its length: no two lists alike
    std::vector<std::string> keys;
    json::Array packed;
    // Placeholder for the key list's number, filled in once the list is found or added.
    packed.emplace_back();  // the key list's place, once known
    for (const json::Member* member : members) {
      joined += std::to_string(member->key.size());
      joined += ':';
      joined += member->key;
      keys.push_back(member->key);
      packed.push_back(member->value);
    }
    // Key lists are numbered from 0, unlike texts, since every packed object has one.
    auto [at, added] = key_lists_.try_emplace(joined, static_cast<int64_t>(packed_.keys.size()));
    if (added) packed_.keys.push_back(std::move(keys));
    packed.front() = json::Value::integer(at->second);
    return json::Value(std::move(packed));
  }

 private:
  PackedGraph& packed_;
  std::unordered_map<std::string, int64_t> texts_;
  std::unordered_map<std::string, int64_t> key_lists_;
};

// Stops at the first node whose metadata cannot be packed; out may keep earlier nodes, but
// pack_graph then discards the whole PackedGraph.
bool pack_nodes(const std::vector<GraphNode>& nodes, Tables& tables, PackedNodes& out) {
  for (const GraphNode& node : nodes) {
    std::optional<json::Value> metadata = tables.metadata(node.metadata);
    if (!metadata) return false;
    out.id.push_back(node.id);
    out.type.push_back(tables.text(node.type));
    // label and ref_id are stored as they are, not through the text table.
    out.label.push_back(node.label);
    out.ref_id.push_back(node.ref_id);
    out.title.push_back(tables.text(node.title));
    out.avatar.push_back(tables.text(node.avatar));
    // A node without tags stays null, while an empty tag list stays an empty list.
    std::optional<std::vector<int64_t>> tags;
    if (node.tags) {
      tags.emplace();
      tags->reserve(node.tags->size());
      for (const std::string& tag : *node.tags) tags->push_back(tables.text(tag));
    }
    out.tags.push_back(std::move(tags));
    out.size.push_back(node.size);
    out.color.push_back(tables.text(node.color));
    out.degree.push_back(node.degree);
    out.metadata.push_back(std::move(*metadata));
    out.x.push_back(node.x);
    out.y.push_back(node.y);
  }
  return true;
}

bool pack_edges(const GraphData& graph, Tables& tables, PackedEdges& out) {
  std::unordered_map<std::string_view, int64_t> place;
  place.reserve(graph.nodes.size());
  for (size_t i = 0; i < graph.nodes.size(); ++i) {
    // try_emplace keeps the first index when two nodes share an id.
    place.try_emplace(graph.nodes[i].id, static_cast<int64_t>(i));
  }
  for (size_t i = 0; i < graph.edges.size(); ++i) {
    const GraphEdge& edge = graph.edges[i];
    const auto source = place.find(edge.source);
    const auto target = place.find(edge.target);
    // A dangling edge fails the whole packing, where the layout merely skips it.
    if (source == place.end() || target == place.end()) return false;
    const auto position = static_cast<int64_t>(i);
    out.source.push_back(source->second);
    out.target.push_back(target->second);
    out.type.push_back(tables.text(edge.type));
    out.edge_type.push_back(tables.text(edge.edge_type));
    out.source_type.push_back(tables.text(edge.source_type));
    out.target_type.push_back(tables.text(edge.target_type));
    // An id that can be rebuilt from type and ends is left out; others are listed with their
    // position. Relationship edges yield no id here, so each is named.
    if (edge_id_of_ends(edge.type, edge.source, edge.target) != edge.id) {
      out.named.push_back(position);
      out.id.push_back(edge.id);
    }
    // Edges with no details add nothing to the detailed columns; detailed records the positions of
    // those that do.
    if (!edge.relation_type && !edge.strength && !edge.label && !edge.weight &&
        edge.metadata.is_null()) {
      continue;
    }
    std::optional<json::Value> metadata = tables.metadata(edge.metadata);
    if (!metadata) return false;
    out.detailed.push_back(position);
    out.relation_type.push_back(tables.text(edge.relation_type));
    out.strength.push_back(edge.strength);
    out.label.push_back(tables.text(edge.label));
    out.weight.push_back(edge.weight);
    out.metadata.push_back(std::move(*metadata));
  }
  return true;
}

}  // namespace

std::optional<std::string> edge_id_of_ends(std::string_view type, std::string_view source,
                                           std::string_view target) {
  // Self_person ids use only the target and person_organization only the source; other types swap
  // underscores for hyphens, so type "member_of" from "s" to "t" gives "member-of-s-t".
  if (type == "relationship") return std::nullopt;
  if (type == "self_person") return "self-person-" + std::string(target);
  if (type == "person_organization") return "person-organization-" + std::string(source);
  std::string id(type);
  std::replace(id.begin(), id.end(), '_', '-');
  id += '-';
  id += source;
  id += '-';
  id += target;
  return id;
}

std::optional<PackedGraph> pack_graph(const GraphData& graph) {
  PackedGraph packed;
  Tables tables(packed);
  if (!pack_nodes(graph.nodes, tables, packed.nodes)) return std::nullopt;
  if (!pack_edges(graph, tables, packed.edges)) return std::nullopt;
  return packed;
}

GraphAnswer graph_answer(std::shared_ptr<const GraphData> graph,
                         const std::optional<std::string>& form) {
  // Any other form, or a graph that cannot be packed, falls back to sharing the plain graph.
  if (form == kPackedGraphForm) {
    if (std::optional<PackedGraph> packed = pack_graph(*graph)) return GraphAnswer{std::move(*packed)};
  }
  return GraphAnswer{SharedGraphData{std::move(graph)}};
}

void write_json(const PackedNodes& nodes, std::string& out) { kPackedNodes.write(nodes, out); }
void write_json(const PackedEdges& edges, std::string& out) { kPackedEdges.write(edges, out); }
void write_json(const PackedGraph& packed, std::string& out) { kPackedGraph.write(packed, out); }

void write_json(const GraphAnswer& answer, std::string& out) {
  // The alternative held by the variant picks which write_json overload runs.
  std::visit([&out](const auto& form) { write_json(form, out); }, answer.form);
}

}  // namespace quillory
