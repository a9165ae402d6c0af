#pragma once

// The relationship graph as the graph screen draws it: one node per record of the owner,
// persons, organizations, tags and projects, one edge per link between them. Node and edge
// ids are UUID texts, not numeric ids: the canvas needs one id space over every kind.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"
#include "shapes/type_ref.h"

namespace quillory {

struct GraphNode {
  std::string id;    // canonical UUID text of the record
  std::string type;  // "self", "person", "organization", "tag" or "project"
  std::string label;
  int64_t ref_id = 0;
  std::optional<std::string> title;
  std::optional<std::string> avatar;
  std::optional<std::vector<std::string>> tags;  // person nodes only
  std::optional<int64_t> size;
  std::optional<std::string> color;
  std::optional<int64_t> degree;
  json::Value metadata;  // null, or the person metadata object
  // Where the node is drawn, in pixels (see graph_layout.h); none until laid out.
  std::optional<double> x;
  std::optional<double> y;
  bool operator==(const GraphNode&) const = default;
};

struct GraphEdge {
  std::string id;
  std::string source;  // node ids
  std::string target;
  std::string type;
  std::optional<std::string> edge_type;
  std::optional<std::string> source_type;
  std::optional<std::string> target_type;
  std::optional<std::string> relation_type;
  std::optional<int64_t> strength;
  std::optional<std::string> label;
  std::optional<int64_t> weight;
  json::Value metadata;  // null, or the relationship metadata object
  bool operator==(const GraphEdge&) const = default;
};

struct GraphData {
  std::vector<GraphNode> nodes;
  std::vector<GraphEdge> edges;
  bool operator==(const GraphData&) const = default;
};

// A graph drawn once and kept: the answer of a call that finds nothing changed since, sent
// as the graph itself without a copy of it.
struct SharedGraphData {
  std::shared_ptr<const GraphData> graph;
};

// Metadata objects come out with their keys in byte order, whatever order they were built in.
void write_json(const GraphNode& node, std::string& out);
void write_json(const GraphEdge& edge, std::string& out);
void write_json(const GraphData& graph, std::string& out);
void write_json(const SharedGraphData& shared, std::string& out);

namespace shapes {
// The page receives a GraphData.
template <>
struct TypeOf<SharedGraphData> {
  static TypeRef get() { return type_of<GraphData>(); }
};
}  // namespace shapes

}  // namespace quillory
