#include "features/graph/graph_data.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "json/number_text.h"
#include "model/envelope.h"
#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using N = GraphNode;
using E = GraphEdge;

// A position in pixels: any finite JSON number. Written in the shortest form that reads
// back as the same value; a value that is not finite, which no layout gives, as null.
struct Coordinate {
  static std::optional<std::string> read(const json::Value& value, double& out) {
    if (!value.is_number()) return invalid_type_message(value, "f64");
    const double read = json::double_from_number_text(value.number_text());
    if (!std::isfinite(read)) return std::string("number out of range");
    out = read;
    return std::nullopt;
  }
  static void write(double value, std::string& out) {
    if (!std::isfinite(value)) {
      out += "null";
      return;
    }
    std::array<char, 32> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    out.append(text.data(), written.ptr);
  }
  static shapes::TypeRef type() { return shapes::TypeRef::of(shapes::TypeRef::Kind::Number); }
};

constexpr auto kNode = shapes::shape<N>("GraphNode",
                                          field("id", &N::id),
                                          field("type", &N::type),
                                          field("label", &N::label),
                                          field("ref_id", &N::ref_id),
                                          field("title", &N::title).optional(),
                                          field("avatar", &N::avatar).optional(),
                                          field("tags", &N::tags).optional(),
                                          field("size", &N::size).optional(),
                                          field("color", &N::color).optional(),
                                          field("degree", &N::degree).optional(),
                                          field("metadata", &N::metadata),
                                          field("x", &N::x).optional().as(Coordinate{}),
                                          field("y", &N::y).optional().as(Coordinate{}));

constexpr auto kEdge = shapes::shape<E>("GraphEdge",
                                          field("id", &E::id),
                                          field("source", &E::source),
                                          field("target", &E::target),
                                          field("type", &E::type),
                                          field("edge_type", &E::edge_type).optional(),
                                          field("source_type", &E::source_type).optional(),
                                          field("target_type", &E::target_type).optional(),
                                          field("relation_type", &E::relation_type).optional(),
                                          field("strength", &E::strength).optional(),
                                          field("label", &E::label).optional(),
                                          field("weight", &E::weight).optional(),
                                          field("metadata", &E::metadata));

constexpr auto kGraph = shapes::shape<GraphData>("GraphData",
                                                   field("nodes", &GraphData::nodes),
                                                   field("edges", &GraphData::edges));

const shapes::Registered kRegistered(kNode, kEdge, kGraph);

}  // namespace

void write_json(const GraphNode& node, std::string& out) { kNode.write(node, out); }
void write_json(const GraphEdge& edge, std::string& out) { kEdge.write(edge, out); }
void write_json(const GraphData& graph, std::string& out) { kGraph.write(graph, out); }
void write_json(const SharedGraphData& shared, std::string& out) { kGraph.write(*shared.graph, out); }

}  // namespace quillory
