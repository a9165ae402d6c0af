/*
 * Describes graph nodes, edges and whole graphs to the shape engine, and sends each write_json
 * overload to the matching shape. Every field flagged optional here is one the struct holds as
 * std::optional, and the rest carry no such flag. A SharedGraphData is written with the same
 * GraphData shape, so a kept graph and a copy of it produce the same text.
 */
#include "features/graph/graph_data.h"

#include <string>

#include "features/graph/graph_coordinate.h"
#include "shapes/shape.h"

namespace quillory {
namespace {

using shapes::field;
using N = GraphNode;
using E = GraphEdge;

// x and y take GraphCoordinate as their value kind rather than the plain double one, so a place
// that is not finite goes out as null.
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
                                          field("x", &N::x).optional().as(GraphCoordinate{}),
                                          field("y", &N::y).optional().as(GraphCoordinate{}));

// Edges carry no coordinates; source and target are node ids written as plain strings.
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

// Exists for its constructor, which hands the three shapes to the shape engine as this file's
// statics are initialized.
const shapes::Registered kRegistered(kNode, kEdge, kGraph);

}  // namespace

void write_json(const GraphNode& node, std::string& out) { kNode.write(node, out); }
void write_json(const GraphEdge& edge, std::string& out) { kEdge.write(edge, out); }
void write_json(const GraphData& graph, std::string& out) { kGraph.write(graph, out); }
// The pointer is dereferenced without a check, so a SharedGraphData must hold a graph before it is
// written.
void write_json(const SharedGraphData& shared, std::string& out) { kGraph.write(*shared.graph, out); }

}  // namespace quillory
