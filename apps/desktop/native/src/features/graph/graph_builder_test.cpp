/*
 * Pins build_graph on the shared fixture: every node and edge as exact JSON in order, unique ids,
 * and degrees equal to each node's count of edge ends. It also covers the effect of removing the
 * owner profiles or every record. Only kCy is stale, so only the node labelled Cy carries
 * is_stale_90d true.
 */
#include "features/graph/graph_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "features/graph/graph_fixture.h"
#include "shapes/codec.h"

namespace quillory {
namespace {

using namespace graph_test;

// One JSON text per element, so a failing EXPECT_EQ on the vectors shows the element that changed.
std::vector<std::string> lines_of(const GraphData& graph, bool nodes) {
  std::vector<std::string> lines;
  if (nodes) {
    for (const GraphNode& node : graph.nodes) lines.push_back(to_json_text(node));
  } else {
    for (const GraphEdge& edge : graph.edges) lines.push_back(to_json_text(edge));
  }
  return lines;
}

GraphData fixture_graph() {
  IndexedSnapshot records = testing::indexed_records(graph_fixture());
  // The stale test compares by UUID, so only kCy's record answers true.
  return build_graph(records, [](const EntityDocument& person) {
    return person.envelope.id == Uuid::parse(kCy).value();
  });
}

// Every node kind, every edge kind. What the fixture holds and what becomes of it:
// - two owner profiles: the first is the self node, the second is no node at all;
// - Ada lists the tag 工作 twice (once in upper case) and a tag that is gone: two tag edges,
//   both tags once in `tags`, the numeric ids as listed; her organization is written in the
//   URN form and her edge still ends at its canonical id;
// - Bob's organization is gone: no edge; the relationship from Bob to a person who is gone
//   gives no edge;
// - Cy is related to Cy: one edge, degree + 2; Cy's `tag_ids` is a text: no tags;
// - Apollo names Ada twice (one edge), a person who is gone, an element that is no object,
//   Acme in braces, 朋友 by its numeric id, 工作 by UUID and a number that names no tag.
const std::vector<std::string> kGoldenNodes = {
    R"({"id":"30050000-0000-4000-8000-000000000000","type":"self","label":"我","ref_id":1407374883569664,"title":null,"avatar":null,"tags":null,"size":null,"color":null,"degree":3,"metadata":{"bio":"写代码","city":"杭州","email":null},"x":null,"y":null})",
    R"({"id":"20020000-0000-4000-8000-000000000000","type":"person","label":"Ada","ref_id":562949953437696,"title":"CTO","avatar":"preset:cartoon-3","tags":["工作","朋友"],"size":null,"color":null,"degree":6,"metadata":{"bio":"爱喝咖啡","importance":5,"is_stale_90d":false,"is_starred":true,"organization_name":"Acme","tag_color":"#f00","tag_colors":["#f00"],"tag_ids":[3096224743833600,3377699720544256,3096224743833600]},"x":null,"y":null})",
    R"({"id":"20030000-0000-4000-8000-000000000000","type":"person","label":"Bob","ref_id":844424930148352,"title":null,"avatar":null,"tags":[],"size":null,"color":null,"degree":2,"metadata":{"bio":null,"importance":3,"is_stale_90d":false,"is_starred":false,"organization_name":null,"tag_color":null,"tag_colors":[],"tag_ids":[]},"x":null,"y":null})",
    R"({"id":"20040000-0000-4000-8000-000000000000","type":"person","label":"Cy","ref_id":1125899906859008,"title":null,"avatar":null,"tags":[],"size":null,"color":null,"degree":3,"metadata":{"bio":null,"importance":3,"is_stale_90d":true,"is_starred":false,"organization_name":null,"tag_color":null,"tag_colors":[],"tag_ids":[]},"x":null,"y":null})",
    R"({"id":"10010000-0000-4000-8000-000000000000","type":"organization","label":"Acme","ref_id":281474976727040,"title":null,"avatar":null,"tags":null,"size":null,"color":"#0a0","degree":2,"metadata":null,"x":null,"y":null})",
    R"({"id":"600b0000-0000-4000-8000-000000000000","type":"tag","label":"工作","ref_id":3096224743833600,"title":null,"avatar":null,"tags":null,"size":null,"color":"#f00","degree":2,"metadata":null,"x":null,"y":null})",
    R"({"id":"600c0000-0000-4000-8000-000000000000","type":"tag","label":"朋友","ref_id":3377699720544256,"title":null,"avatar":null,"tags":null,"size":null,"color":null,"degree":2,"metadata":null,"x":null,"y":null})",
    R"({"id":"40070000-0000-4000-8000-000000000000","type":"project","label":"Apollo","ref_id":1970324836990976,"title":null,"avatar":null,"tags":null,"size":null,"color":null,"degree":4,"metadata":null,"x":null,"y":null})",
};

// Twelve edges appear in the order build_graph adds them. First come three self_person edges in
// person order, then two relationships, the person_organization edge and two person_tag edges.
// Last come the project's person, organization and tag edges, the tag edges in the order tag_ids
// lists them. Only project edges leave source_type and target_type null. Summing the ends gives
// the golden degrees: self 3, kAda's node 6, Bob 2, Cy 3 with the loop counted twice, the
// organization and each tag 2, and the project 4.
const std::vector<std::string> kGoldenEdges = {
    R"({"id":"self-person-20020000-0000-4000-8000-000000000000","source":"30050000-0000-4000-8000-000000000000","target":"20020000-0000-4000-8000-000000000000","type":"self_person","edge_type":"self_person","source_type":"self","target_type":"person","relation_type":"朋友","strength":5,"label":"朋友","weight":5,"metadata":null})",
    R"({"id":"self-person-20030000-0000-4000-8000-000000000000","source":"30050000-0000-4000-8000-000000000000","target":"20030000-0000-4000-8000-000000000000","type":"self_person","edge_type":"self_person","source_type":"self","target_type":"person","relation_type":null,"strength":3,"label":null,"weight":3,"metadata":null})",
    R"({"id":"self-person-20040000-0000-4000-8000-000000000000","source":"30050000-0000-4000-8000-000000000000","target":"20040000-0000-4000-8000-000000000000","type":"self_person","edge_type":"self_person","source_type":"self","target_type":"person","relation_type":null,"strength":3,"label":null,"weight":3,"metadata":null})",
    R"({"id":"relationship-50080000-0000-4000-8000-000000000000","source":"20020000-0000-4000-8000-000000000000","target":"20030000-0000-4000-8000-000000000000","type":"relationship","edge_type":"relationship","source_type":"person","target_type":"person","relation_type":"同事","strength":4,"label":"同事","weight":4,"metadata":{"direction":"source_to_target","notes":"大学同学","relationship_id":2251799813701632,"strength":4}})",
    R"({"id":"relationship-50090000-0000-4000-8000-000000000000","source":"20040000-0000-4000-8000-000000000000","target":"20040000-0000-4000-8000-000000000000","type":"relationship","edge_type":"relationship","source_type":"person","target_type":"person","relation_type":null,"strength":3,"label":null,"weight":3,"metadata":{"direction":"undirected","notes":null,"relationship_id":2533274790412288,"strength":3}})",
    R"({"id":"person-organization-20020000-0000-4000-8000-000000000000","source":"20020000-0000-4000-8000-000000000000","target":"10010000-0000-4000-8000-000000000000","type":"person_organization","edge_type":"person_organization","source_type":"person","target_type":"organization","relation_type":null,"strength":null,"label":"CTO","weight":null,"metadata":null})",
    R"({"id":"person-tag-20020000-0000-4000-8000-000000000000-600b0000-0000-4000-8000-000000000000","source":"20020000-0000-4000-8000-000000000000","target":"600b0000-0000-4000-8000-000000000000","type":"person_tag","edge_type":"person_tag","source_type":"person","target_type":"tag","relation_type":null,"strength":null,"label":null,"weight":null,"metadata":null})",
    R"({"id":"person-tag-20020000-0000-4000-8000-000000000000-600c0000-0000-4000-8000-000000000000","source":"20020000-0000-4000-8000-000000000000","target":"600c0000-0000-4000-8000-000000000000","type":"person_tag","edge_type":"person_tag","source_type":"person","target_type":"tag","relation_type":null,"strength":null,"label":null,"weight":null,"metadata":null})",
    R"({"id":"project-person-40070000-0000-4000-8000-000000000000-20020000-0000-4000-8000-000000000000","source":"40070000-0000-4000-8000-000000000000","target":"20020000-0000-4000-8000-000000000000","type":"project_person","edge_type":"project_person","source_type":null,"target_type":null,"relation_type":null,"strength":null,"label":null,"weight":null,"metadata":null})",
    R"({"id":"project-organization-40070000-0000-4000-8000-000000000000-10010000-0000-4000-8000-000000000000","source":"40070000-0000-4000-8000-000000000000","target":"10010000-0000-4000-8000-000000000000","type":"project_organization","edge_type":"project_organization","source_type":null,"target_type":null,"relation_type":null,"strength":null,"label":null,"weight":null,"metadata":null})",
    R"({"id":"project-tag-40070000-0000-4000-8000-000000000000-600c0000-0000-4000-8000-000000000000","source":"40070000-0000-4000-8000-000000000000","target":"600c0000-0000-4000-8000-000000000000","type":"project_tag","edge_type":"project_tag","source_type":null,"target_type":null,"relation_type":null,"strength":null,"label":null,"weight":null,"metadata":null})",
    R"({"id":"project-tag-40070000-0000-4000-8000-000000000000-600b0000-0000-4000-8000-000000000000","source":"40070000-0000-4000-8000-000000000000","target":"600b0000-0000-4000-8000-000000000000","type":"project_tag","edge_type":"project_tag","source_type":null,"target_type":null,"relation_type":null,"strength":null,"label":null,"weight":null,"metadata":null})",
};

// Each node and then each edge must match its golden line exactly and in order.
TEST(BuildGraph, GoldenOfTheFixture) {
  const GraphData graph = fixture_graph();
  EXPECT_EQ(lines_of(graph, true), kGoldenNodes);
  EXPECT_EQ(lines_of(graph, false), kGoldenEdges);
}

// Checks the same rules without the golden lists, so it holds for any fixture.
TEST(BuildGraph, IdsAreUniqueAndDegreesAgreeWithTheEdges) {
  const GraphData graph = fixture_graph();
  std::set<std::string> node_ids;
  std::set<std::string> edge_ids;
  for (const GraphNode& node : graph.nodes) EXPECT_TRUE(node_ids.insert(node.id).second) << node.id;
  for (const GraphEdge& edge : graph.edges) EXPECT_TRUE(edge_ids.insert(edge.id).second) << edge.id;
  // Both ends are counted, so a loop adds two to its node just as add_edge does; a node with no
  // edges reads 0 from the map.
  std::map<std::string, int64_t> ends;
  for (const GraphEdge& edge : graph.edges) {
    ++ends[edge.source];
    ++ends[edge.target];
  }
  for (const GraphNode& node : graph.nodes) EXPECT_EQ(node.degree, ends[node.id]) << node.id;
}

TEST(BuildGraph, WithoutAnOwnerThereIsNoSelfNode) {
  std::vector<EntityDocument> records = graph_fixture();
  // This removes both profiles, not only the first.
  std::erase_if(records, [](const EntityDocument& r) { return r.envelope.type == "profile"; });
  const GraphData graph =
      build_graph(testing::indexed_records(std::move(records)), [](const EntityDocument&) { return false; });
  for (const GraphNode& node : graph.nodes) EXPECT_NE(node.type, "self");
  for (const GraphEdge& edge : graph.edges) EXPECT_NE(edge.type, "self_person");
  // Without a profile, the self node and its three self_person edges vanish: 8 - 1 nodes and 12 -
  // 3 edges.
  EXPECT_EQ(graph.nodes.size(), kGoldenNodes.size() - 1);
  EXPECT_EQ(graph.edges.size(), kGoldenEdges.size() - 3);

  const GraphData empty =
      build_graph(testing::indexed_records({}), [](const EntityDocument&) { return false; });
  // An empty snapshot still gives both arrays, empty.
  EXPECT_EQ(to_json_text(empty), R"({"nodes":[],"edges":[]})");
}

}  // namespace
}  // namespace quillory
