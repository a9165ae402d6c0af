/*
 * Checks cut_ego_graph on the shared fixture graph. Golden cuts are compared as JSON with slices
 * of the whole graph, and a table of id spellings and depths pins the node count or the not-found
 * error. A graph of two lone tags covers a node without edges. Only kCy is marked stale.
 */
#include "features/graph/ego_graph.h"

#include <gtest/gtest.h>

#include "features/graph/graph_builder.h"
#include "features/graph/graph_fixture.h"
#include "shapes/codec.h"

namespace quillory {
namespace {

using namespace graph_test;

GraphData fixture_graph() {
  return build_graph(testing::indexed_records(graph_fixture()),
                     [](const EntityDocument& person) {
                       return person.envelope.id == Uuid::parse(kCy).value();
                     });
}

std::vector<std::string> node_ids(const GraphData& graph) {
  std::vector<std::string> ids;
  for (const GraphNode& node : graph.nodes) ids.push_back(node.id);
  return ids;
}

std::vector<std::string> edge_ids(const GraphData& graph) {
  std::vector<std::string> ids;
  for (const GraphEdge& edge : graph.edges) ids.push_back(edge.id);
  return ids;
}

// The ego graph is a cut of the whole one: the same nodes and edges, byte for byte.
GraphData cut_of(const GraphData& whole, const std::vector<std::string>& nodes,
                 const std::vector<std::string>& edges) {
  // Filters the whole graph in its own order, so equal JSON means the cut kept the order and every
  // field, degree included.
  GraphData cut;
  for (const GraphNode& node : whole.nodes) {
    if (std::find(nodes.begin(), nodes.end(), node.id) != nodes.end()) cut.nodes.push_back(node);
  }
  for (const GraphEdge& edge : whole.edges) {
    if (std::find(edges.begin(), edges.end(), edge.id) != edges.end()) cut.edges.push_back(edge);
  }
  return cut;
}

TEST(EgoGraph, GoldenAroundAnOrganization) {
  const GraphData whole = fixture_graph();
  // Names the organization by kind and number, the path taken once the UUID parse fails.
  Result<GraphData> ego = cut_ego_graph(whole, "organization-" + number(kAcme), 1);
  ASSERT_TRUE(ego.ok());
  // Ada and Apollo are one step from Acme; the edge between them comes along although the
  // reach did not pass along it. Degrees are those of the whole graph.
  EXPECT_EQ(node_ids(ego.value()), (std::vector<std::string>{text(kAda), text(kAcme), text(kApollo)}));
  EXPECT_EQ(edge_ids(ego.value()),
            (std::vector<std::string>{"person-organization-" + text(kAda),
                                      "project-person-" + text(kApollo) + "-" + text(kAda),
                                      "project-organization-" + text(kApollo) + "-" + text(kAcme)}));
  EXPECT_EQ(to_json_text(ego.value()), to_json_text(cut_of(whole, node_ids(ego.value()),
                                                           edge_ids(ego.value()))));
  // The first node is kAda's; her degree stays 6 as in the whole graph, though the cut holds only
  // two of her edges.
  EXPECT_EQ(ego.value().nodes[0].degree, 6);
}

TEST(EgoGraph, GoldenAroundAPersonRelatedToThemselves) {
  const GraphData whole = fixture_graph();
  // Around kCy the cut holds the self node, kCy's node, the self_person edge to it and the
  // relationship from kCy to kCy, the loop appearing once.
  Result<GraphData> ego = cut_ego_graph(whole, text(kCy), 1);
  ASSERT_TRUE(ego.ok());
  EXPECT_EQ(to_json_text(ego.value()),
            R"({"nodes":[)" + to_json_text(whole.nodes[0]) + "," + to_json_text(whole.nodes[3]) +
                R"(],"edges":[)" + to_json_text(whole.edges[2]) + "," +
                to_json_text(whole.edges[4]) + "]}");
}

TEST(EgoGraph, NodeNamesAndDepths) {
  const GraphData whole = fixture_graph();
  const std::string ada = number(kAda);
  struct Case {
    std::string node_id;
    int64_t depth;
    std::optional<size_t> nodes;  // none: not found
  };
  // Depths 0 and -5 act as 1, and 7 acts as 2. The failures cover an empty number and trailing
  // letters. A second hyphen parses as a negative number that no node has, and a sign after a sign
  // fails. They also cover a valid number under the wrong kind, no hyphen, int64 overflow and the
  // UUID of a gone record. "profile" fails where the node's type is "self", and so does the empty
  // string.
  const Case cases[] = {
      {"person-" + ada, 1, 7},  // self, Ada, Bob, Acme, 工作, 朋友, Apollo
      {"person-+" + ada, 1, 7},
      {"person-" + ada, 0, 7},
      {"person-" + ada, -5, 7},
      {"person-" + ada, 2, 8},
      {"person-" + ada, 7, 8},
      {text(kAda), 1, 7},
      // Any of the four UUID forms names the node.
      {"20020000-0000-4000-8000-000000000000", 1, 7},
      {"20020000000040008000000000000000", 1, 7},
      {"{20020000-0000-4000-8000-000000000000}", 1, 7},
      {"urn:uuid:20020000-0000-4000-8000-000000000000", 1, 7},
      {"self-" + number(kOwner), 1, 4},
      {"tag-" + number(kFriends), 1, 3},
      {"project-" + number(kApollo), 1, 5},
      {"person-", 1, std::nullopt},
      {"person-12x", 1, std::nullopt},
      {"person--" + ada, 1, std::nullopt},
      {"person-+-1", 1, std::nullopt},
      {"organization-" + ada, 1, std::nullopt},
      {"person" + ada, 1, std::nullopt},
      {"person-99999999999999999999", 1, std::nullopt},
      {text(kGone), 1, std::nullopt},
      {"profile-" + number(kOwner), 1, std::nullopt},
      {"", 1, std::nullopt},
  };
  for (const Case& c : cases) {
    Result<GraphData> ego = cut_ego_graph(whole, c.node_id, c.depth);
    if (!c.nodes) {
      ASSERT_FALSE(ego.ok()) << c.node_id;
      // Every miss gives kGraphNodeNotFoundMessage with code Internal and is not retryable.
      EXPECT_EQ(ego.error().message, "图谱节点不存在。");
      EXPECT_EQ(ego.error().code, ErrorCode::Internal);
      EXPECT_FALSE(ego.error().retryable);
      continue;
    }
    ASSERT_TRUE(ego.ok()) << c.node_id;
    EXPECT_EQ(ego.value().nodes.size(), *c.nodes) << c.node_id << " depth " << c.depth;
  }
}

// Even two steps around a tag with no edges reach only itself. The answer is whole.nodes[0], the
// first of the two tags sharing that number.
TEST(EgoGraph, ANodeWithoutEdgesAndTheFirstOfTwoNumbers) {
  // Two tags whose UUIDs differ only outside the numbered bytes share their number.
  std::vector<EntityDocument> records = {
      testing::stored_record("tag", "01020000-0000-4000-8000-000000000000", R"({"name":"a"})"),
      testing::stored_record("tag", "02020000-0000-4000-8000-000000000000", R"({"name":"b"})"),
  };
  // The stale test is never true here.
  const GraphData whole = build_graph(testing::indexed_records(std::move(records)),
                                      [](const EntityDocument&) { return false; });
  Result<GraphData> ego = cut_ego_graph(whole, "tag-" + number("01020000-0000-4000-8000-000000000000"), 2);
  ASSERT_TRUE(ego.ok());
  EXPECT_EQ(to_json_text(ego.value()), R"({"nodes":[)" + to_json_text(whole.nodes[0]) + R"(],"edges":[]})");
}

}  // namespace
}  // namespace quillory
