#include "features/graph/graph_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "features/graph/graph_builder.h"
#include "features/graph/graph_fixture.h"
#include "features/graph/graph_layout.h"
#include "records/local_time.h"
#include "records/write_test_support.h"
#include "shapes/codec.h"

namespace quillory {
namespace {

using namespace graph_test;

Timestamp at(std::string_view text) { return Timestamp::parse_rfc3339(text).value(); }

class GraphCommands : public records_test::WriteTest {
 protected:
  void SetUp() override {
    WriteTest::SetUp();
    for (const EntityDocument& record : graph_fixture()) ws.put(record);
  }
};

const GraphNode* node_of(const GraphData& graph, std::string_view id) {
  for (const GraphNode& node : graph.nodes) {
    if (node.id == id) return &node;
  }
  return nullptr;
}

TEST_F(GraphCommands, TheWorkspaceGraphIsTheBuildersGraph) {
  const ScopedLocalTime clock(at("2024-05-07T12:00:00Z"), LocalZone::utc());
  Result<GraphData> graph = get_graph(state);
  ASSERT_TRUE(graph.ok()) << graph.error().message;
  // Stored and read back in snapshot order, the fixture gives the golden graph; nobody in
  // it was ever contacted, so every person is stale.
  IndexedSnapshot records = this->records();
  GraphData expected = build_graph(records, [](const EntityDocument&) { return true; });
  // The first graph of a workspace is laid out from nothing.
  lay_out_graph(expected, nullptr);
  EXPECT_EQ(to_json_text(graph.value()), to_json_text(expected));
  EXPECT_EQ(graph.value().nodes.size(), 8u);
  EXPECT_EQ(graph.value().edges.size(), 12u);

  Result<GraphData> ego = get_ego_graph("person-" + number(kCy), -5, state);
  ASSERT_TRUE(ego.ok());
  EXPECT_EQ(ego.value().nodes.size(), 2u);
  EXPECT_EQ(ego.value().edges.size(), 2u);
  Result<GraphData> missing = get_ego_graph("person-12x", 1, state);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "图谱节点不存在。");
  EXPECT_EQ(missing.error().code, ErrorCode::Internal);
}

TEST_F(GraphCommands, StaleFlagByTheDerivedLastContact) {
  // Ada was seen exactly 90 days ago (not yet stale), Bob 90 days and one second ago; Cy's
  // stored last contact is recent and no interaction names Cy.
  ws.put(testing::stored_record(
      "interaction", "80010000-0000-4000-8000-000000000000",
      R"({"occurred_at":"2024-02-07T20:00:00+08:00","people":[{"person_id":")" + text(kAda) + R"("}]})"));
  ws.put(testing::stored_record(
      "interaction", "80020000-0000-4000-8000-000000000000",
      R"({"occurred_at":"2024-02-07T11:59:59Z","people":[{"person_id":"{)" + text(kBob) + R"(}"}]})"));
  ws.put(testing::stored_record("person", kCy,
                                R"({"name":"Cy","last_contact_at":"2024-05-01T00:00:00Z"})"));
  const ScopedLocalTime clock(at("2024-05-07T12:00:00Z"), LocalZone::utc());
  Result<GraphData> graph = get_graph(state);
  ASSERT_TRUE(graph.ok());
  const auto stale = [&](std::string_view id) {
    return node_of(graph.value(), id)->metadata.find("is_stale_90d")->as_bool();
  };
  EXPECT_FALSE(stale(text(kAda)));
  EXPECT_TRUE(stale(text(kBob)));
  EXPECT_FALSE(stale(text(kCy)));
}

// The kept graph follows the clock: a stale mark that turns redraws it, and the command's
// answer is always the graph drawn afresh.
TEST_F(GraphCommands, TheKeptGraphFollowsTheClockAndTheWorkspace) {
  ws.put(testing::stored_record(
      "interaction", "80010000-0000-4000-8000-000000000000",
      R"({"occurred_at":"2024-02-07T12:00:00Z","people":[{"person_id":")" + text(kAda) + R"("}]})"));
  const auto answer = [&] {
    Result<GraphAnswer> shared = get_graph_answer(std::nullopt, state);
    EXPECT_TRUE(shared.ok());
    return shared.ok() ? to_json_text(shared.value()) : std::string();
  };
  // Laid out from nothing: no change below adds or drops a node or an edge, so every node
  // keeps the place of the first layout.
  const auto fresh = [&] {
    IndexedSnapshot records = this->records();
    const LastContactIndex contacts(records, LocalTime::current());
    GraphData graph = build_graph(records, [&](const EntityDocument& person) {
      return is_stale_90d(person, contacts);
    });
    lay_out_graph(graph, nullptr);
    return to_json_text(graph);
  };
  const auto ada_stale = [&] {
    Result<GraphData> graph = get_graph(state);
    return node_of(graph.value(), text(kAda))->metadata.find("is_stale_90d")->as_bool();
  };
  const char* clocks[] = {"2024-05-07T12:00:00Z", "2024-05-07T12:00:00Z", "2024-05-07T12:00:01Z",
                          "2024-05-07T11:00:00Z", "2024-01-01T00:00:00Z"};
  const bool stale[] = {false, false, true, false, true};  // before the interaction: none
  for (size_t i = 0; i < std::size(clocks); ++i) {
    const ScopedLocalTime clock(at(clocks[i]), LocalZone::utc());
    EXPECT_EQ(answer(), fresh()) << clocks[i];
    EXPECT_EQ(ada_stale(), stale[i]) << clocks[i];
  }
  // A changed workspace draws its own graph.
  const ScopedLocalTime clock(at("2024-05-07T12:00:00Z"), LocalZone::utc());
  const std::string before = answer();
  ws.put(testing::stored_record("person", kCy, R"({"name":"Cy renamed"})"));
  EXPECT_EQ(answer(), fresh());
  EXPECT_NE(answer(), before);
}

// A workspace that changes keeps its picture: the nodes that stay keep their places, a new
// one gets a place of its own, and the ego graph shows the whole graph's places.
TEST_F(GraphCommands, AChangedWorkspaceKeepsThePlacesOfWhatStayed) {
  const ScopedLocalTime clock(at("2024-05-07T12:00:00Z"), LocalZone::utc());
  const GraphData before = get_graph(state).value();
  for (const GraphNode& node : before.nodes) ASSERT_TRUE(node.x && node.y) << node.id;
  const auto expect_kept = [&](const GraphData& after, const char* what) {
    for (const GraphNode& node : after.nodes) {
      ASSERT_TRUE(node.x && node.y) << what << ": " << node.id;
      const GraphNode* was = node_of(before, node.id);
      if (was == nullptr) continue;
      EXPECT_EQ(node.x, was->x) << what << ": " << node.id;
      EXPECT_EQ(node.y, was->y) << what << ": " << node.id;
    }
  };

  constexpr std::string_view kDee = "20050000-0000-4000-8000-000000000000";
  ws.put(testing::stored_record("person", kDee, R"({"name":"Dee"})"));
  ws.put(testing::stored_record("relationship", "500e0000-0000-4000-8000-000000000000",
                                R"({"source_person_id":")" + text(kDee) +
                                    R"(","target_person_id":")" + text(kBob) + R"("})"));
  const GraphData grown = get_graph(state).value();
  ASSERT_EQ(grown.nodes.size(), before.nodes.size() + 1);
  expect_kept(grown, "a person and a relationship added");

  std::filesystem::remove(std::filesystem::path(ws.path()) /
                          service_test::record_path(EntityType::Person, kAda));
  const GraphData shrunk = get_graph(state).value();
  EXPECT_EQ(node_of(shrunk, text(kAda)), nullptr);
  expect_kept(shrunk, "a person removed");

  const GraphData ego = get_ego_graph(text(kDee), 1, state).value();
  for (const GraphNode& node : ego.nodes) {
    EXPECT_EQ(node.x, node_of(shrunk, node.id)->x) << node.id;
    EXPECT_EQ(node.y, node_of(shrunk, node.id)->y) << node.id;
  }
}

TEST(GraphCommandsWithoutWorkspace, AnswerTheSnapshotError) {
  AppState state;
  EXPECT_EQ(get_graph(state).error().message, "Workspace 未连接。");
  EXPECT_EQ(get_ego_graph("person-1", 1, state).error().message, "Workspace 未连接。");
}

}  // namespace
}  // namespace quillory
