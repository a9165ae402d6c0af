/*
 * Tests pack_graph and graph_answer. A hand-built graph is packed and compared byte for byte with
 * a fixed JSON text, and a graph from the builder is checked for which edge ids it lists and for
 * its size. Graphs that break the packing rules are refused, and graph_answer is checked to pack
 * only when the form is "packed" and packing succeeds. A last test gives the id each edge kind
 * makes of its ends.
 */
#include "features/graph/graph_packing.h"

#include <gtest/gtest.h>

#include "features/graph/graph_builder.h"
#include "features/graph/graph_fixture.h"
#include "features/graph/graph_layout.h"
#include "json/reader.h"
#include "shapes/codec.h"

namespace quillory {
namespace {

using namespace graph_test;

constexpr std::string_view kA = "0a000000-0000-4000-8000-000000000000";
constexpr std::string_view kB = "0b000000-0000-4000-8000-000000000000";
constexpr std::string_view kT = "0c000000-0000-4000-8000-000000000000";

json::Value parsed(std::string_view text) { return json::parse_json_value(text).value(); }

// Degree is set to 0 so the node starts like a built one; every other optional field is left as
// none.
GraphNode node(std::string_view id, std::string type, std::string label) {
  GraphNode out;
  out.id = std::string(id);
  out.type = std::move(type);
  out.label = std::move(label);
  out.degree = 0;
  return out;
}

GraphEdge edge(std::string id, std::string_view source, std::string_view target, std::string type) {
  GraphEdge out;
  out.id = std::move(id);
  out.source = std::string(source);
  out.target = std::string(target);
  // The kind is copied here and moved only on the next line; swapping the two lines would fill
  // type from a moved-from string.
  out.type = type;
  out.edge_type = std::move(type);
  return out;
}

// Two persons and a tag: every column, texts numbered once however often they come, key
// lists shared by objects with the same keys (in byte order, whatever order they were
// built in), the ids made of the ends and the ones that are not, and the edges with details.
GraphData small_graph() {
  GraphData graph;
  GraphNode a = node(kA, "person", "Ada");
  a.ref_id = 7;
  a.title = "CTO";
  // The name is repeated on purpose: the tags column keeps repeats, so it becomes [3,3], while the
  // text itself is numbered only once.
  a.tags = std::vector<std::string>{"朋友", "朋友"};
  a.degree = 3;
  // The keys are written tag_ids first, yet the golden's key list is ["importance","tag_ids"].
  // Bob's object below has the same keys in the other order and still shares key list 0.
  a.metadata = parsed(R"({"tag_ids":[9,9],"importance":5})");
  a.x = 0.1;
  a.y = -120;
  GraphNode b = node(kB, "person", "Bob");
  b.ref_id = 8;
  b.tags = std::vector<std::string>{};
  b.metadata = parsed(R"({"importance":3,"tag_ids":[]})");
  GraphNode t = node(kT, "tag", "朋友");
  t.ref_id = 9;
  t.color = "#f00";
  t.size = 4;
  // None here, where the helper set 0, so the degree column shows both 0 and null.
  t.degree = std::nullopt;
  graph.nodes = {a, b, t};
  GraphEdge tag = edge("person-tag-" + text(kA) + "-" + text(kT), kA, kT, "person_tag");
  tag.source_type = "person";
  tag.target_type = "tag";
  // A relationship edge's id is never made of its ends, so this edge is one of the two in `named`.
  GraphEdge knows = edge("relationship-" + text(kT), kA, kB, "relationship");
  knows.relation_type = "朋友";
  knows.label = "朋友";
  knows.strength = 4;
  knows.weight = 4;
  knows.metadata = parsed(R"({"direction":"undirected","notes":null})");
  // This id is not the one person_tag makes of its ends, and edge_type is cleared, so the edge
  // lands in `named` and its edge_type is 0.
  GraphEdge odd = edge("person-tag-odd", kB, kT, "person_tag");
  odd.edge_type = std::nullopt;
  graph.edges = {tag, knows, odd};
  return graph;
}

TEST(GraphPacking, GoldenSmallGraph) {
  std::optional<PackedGraph> packed = pack_graph(small_graph());
  ASSERT_TRUE(packed.has_value());
  // Texts are numbered in order of first use, nodes before edges: person 1, CTO 2, 朋友 3, tag 4,
  // #f00 5, person_tag 6, relationship 7. Node labels are a plain text column, so the tag's label
  // is written out in full. Only edge 1 has relation type, strength, label, weight or metadata, so
  // `detailed` is [1].
  EXPECT_EQ(to_json_text(*packed),
            R"({"texts":["person","CTO","朋友","tag","#f00","person_tag","relationship"],)"
            R"("keys":[["importance","tag_ids"],["direction","notes"]],)"
            R"("nodes":{"id":[")" + text(kA) + R"(",")" + text(kB) + R"(",")" + text(kT) + R"("],)"
            R"("type":[1,1,4],"label":["Ada","Bob","朋友"],"ref_id":[7,8,9],"title":[2,0,0],)"
            R"("avatar":[0,0,0],"tags":[[3,3],[],null],"size":[null,null,4],"color":[0,0,5],)"
            R"("degree":[3,0,null],"metadata":[[0,5,[9,9]],[0,3,[]],null],)"
            R"("x":[0.1,null,null],"y":[-120,null,null]},)"
            R"("edges":{"source":[0,0,1],"target":[2,1,2],"type":[6,7,6],"edge_type":[6,7,0],)"
            R"("source_type":[1,0,0],"target_type":[4,0,0],)"
            R"("named":[1,2],"id":["relationship-)" + text(kT) + R"(","person-tag-odd"],)"
            R"("detailed":[1],"relation_type":[3],"strength":[4],"label":[3],"weight":[4],)"
            R"("metadata":[[1,"undirected",null]]}})");
}

TEST(GraphPacking, TheBuildersEdgeIdsAreMadeOfTheirEnds) {
  GraphData graph = build_graph(testing::indexed_records(graph_fixture()),
                                [](const EntityDocument&) { return false; });
  lay_out_graph(graph, nullptr);
  std::optional<PackedGraph> packed = pack_graph(graph);
  ASSERT_TRUE(packed.has_value());
  // Only the relationship edges carry their ids; every other kind's id is its ends'.
  std::vector<std::string> named;
  // This checks every non-relationship edge that the builder makes, so a new edge kind whose id
  // edge_id_of_ends cannot rebuild fails here.
  for (const GraphEdge& edge : graph.edges) {
    if (edge.type == "relationship") named.push_back(edge.id);
    else EXPECT_EQ(edge_id_of_ends(edge.type, edge.source, edge.target), edge.id);
  }
  EXPECT_EQ(packed->edges.id, named);
  EXPECT_EQ(packed->nodes.id.size(), graph.nodes.size());
  EXPECT_EQ(packed->edges.source.size(), graph.edges.size());
  // Far fewer bytes than the plain form.
  EXPECT_LT(to_json_text(*packed).size() * 2, to_json_text(graph).size());
}

TEST(GraphPacking, AGraphOutsideTheRulesIsNotPacked) {
  GraphData dangling = small_graph();
  // The edge's end now names no node, which breaks the rule that an edge names its ends by their
  // places among the nodes.
  dangling.edges[0].target = text(kGone);
  EXPECT_FALSE(pack_graph(dangling).has_value());
  GraphData odd_metadata = small_graph();
  // Node metadata that is neither an object nor null, here an integer, cannot be written as a key
  // list and its values.
  odd_metadata.nodes[2].metadata = json::Value::integer(1);
  EXPECT_FALSE(pack_graph(odd_metadata).has_value());
  GraphData odd_edge_metadata = small_graph();
  // The same rule holds for edge metadata, here a text.
  odd_edge_metadata.edges[1].metadata = json::Value("x");
  EXPECT_FALSE(pack_graph(odd_edge_metadata).has_value());
}

TEST(GraphPacking, TheAnswerIsPackedOnlyWhenAskedAndPossible) {
  // Each graph is wrapped in a fresh shared pointer and the whole answer is compared as JSON text.
  const auto answer = [](GraphData graph, std::optional<std::string> form) {
    return to_json_text(graph_answer(std::make_shared<const GraphData>(std::move(graph)), form));
  };
  const std::string plain = to_json_text(small_graph());
  const std::string packed = to_json_text(*pack_graph(small_graph()));
  EXPECT_EQ(answer(small_graph(), std::nullopt), plain);
  // Any form text other than "packed" gives the plain form, and so does no form at all.
  EXPECT_EQ(answer(small_graph(), "columns"), plain);
  EXPECT_EQ(answer(small_graph(), "packed"), packed);
  GraphData dangling = small_graph();
  dangling.edges[0].target = text(kGone);
  // Asked for packed but unable to pack, the answer falls back to the plain graph rather than
  // failing.
  EXPECT_EQ(answer(dangling, "packed"), to_json_text(dangling));
}

TEST(GraphPacking, EdgeIdsOfEachKind) {
  // self_person ids use only the target and person_organization ids only the source; the other
  // kinds shown join both ends.
  EXPECT_EQ(edge_id_of_ends("self_person", "s", "p"), "self-person-p");
  EXPECT_EQ(edge_id_of_ends("person_organization", "p", "o"), "person-organization-p");
  EXPECT_EQ(edge_id_of_ends("person_tag", "p", "t"), "person-tag-p-t");
  EXPECT_EQ(edge_id_of_ends("project_organization", "j", "o"), "project-organization-j-o");
  EXPECT_EQ(edge_id_of_ends("relationship", "a", "b"), std::nullopt);
}

}  // namespace
}  // namespace quillory
