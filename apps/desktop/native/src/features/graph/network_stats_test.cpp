/*
 * Checks the report shapes' JSON key order against golden texts, and the ordering, cut and bridge
 * rules on hand-built rows.
 */
#include "features/graph/network_stats.h"

#include <gtest/gtest.h>

#include "shapes/codec.h"

namespace quillory {
namespace {

TEST(NetworkStatsTest, KeyOrderGoldens) {
  EXPECT_EQ(to_json_text(NetworkStats{}),
            R"({"total_people":0,"total_relationships":0,"total_interactions":0,)"
            R"("relationship_types":[],"most_connected":[],"most_recent":[],"tags":[]})");
  // Aggregate order: three totals, then relationship_types, most_connected, most_recent and tags.
  // The writer keeps each list in the order given, without sorting it.
  NetworkStats stats{12, 3, 40, {{"同事", 2}, {"", 1}}, {{7, "Ann", 2}}, {{8, "Bob", 5}}, {{"朋友", 4}}};
  EXPECT_EQ(to_json_text(stats),
            R"({"total_people":12,"total_relationships":3,"total_interactions":40,)"
            R"("relationship_types":[{"type":"同事","count":2},{"type":"","count":1}],)"
            R"("most_connected":[{"id":7,"name":"Ann","connections":2}],)"
            R"("most_recent":[{"id":8,"name":"Bob","interactions_90d":5}],)"
            R"("tags":[{"name":"朋友","count":4}]})");
  EXPECT_EQ(to_json_text(BridgePeople{}), R"({"items":[]})");
  EXPECT_EQ(to_json_text(BridgePeople{{{7, "Ann", {}}, {9, "", {"x"}}}}),
            R"({"items":[{"id":7,"name":"Ann","tags":[]},{"id":9,"name":"","tags":["x"]}]})");
}

TEST(NetworkStatsTest, RelationshipTypesByCountThenText) {
  std::vector<RelationshipTypeCount> rows{{"朋友", 1}, {"", 2}, {"同事", 2}, {"Zed", 1}, {"a", 1}};
  // The count 2 rows come first, the empty text leading. Among count 1, "Zed" precedes "a" as
  // upper-case bytes are lower, and the non-ASCII text is last, as its UTF-8 bytes are above
  // ASCII.
  order_relationship_types(rows);
  EXPECT_EQ(rows, (std::vector<RelationshipTypeCount>{
                      {"", 2}, {"同事", 2}, {"Zed", 1}, {"a", 1}, {"朋友", 1}}));
}

TEST(NetworkStatsTest, MostConnectedByCountThenNameThenIdAndCutAtTen) {
  std::vector<ConnectedPerson> rows;
  // Twelve persons without relationships: the ten first names in byte order.
  for (int i = 11; i >= 0; --i) rows.push_back({i, "p" + std::to_string(i + 10), 0});
  rank_most_connected(rows);
  ASSERT_EQ(rows.size(), kMostConnectedLimit);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].name, "p" + std::to_string(i + 10));

  std::vector<ConnectedPerson> tied{{5, "Anna", 1}, {4, "李四", 1}, {3, "Ann", 1},
                                    {9, "Bob", 1},  {2, "Bob", 1},  {1, "Zoe", 3}};
  // Zoe leads on 3 connections; Ann precedes Anna as her prefix; the two Bobs go by id, 2 then 9;
  // the non-ASCII name is last.
  rank_most_connected(tied);
  EXPECT_EQ(tied, (std::vector<ConnectedPerson>{
                      {1, "Zoe", 3}, {3, "Ann", 1}, {5, "Anna", 1}, {2, "Bob", 1}, {9, "Bob", 1},
                      {4, "李四", 1}}));
}

TEST(NetworkStatsTest, BridgesHaveMoreThanOneConnection) {
  // c has 1 connection and d has 0, so only a and b remain; an empty list gives empty items.
  std::vector<ConnectedPerson> rows{{1, "a", 3}, {2, "b", 2}, {3, "c", 1}, {4, "d", 0}};
  EXPECT_EQ(bridge_people_of(rows), (BridgePeople{{{1, "a", {}}, {2, "b", {}}}}));
  EXPECT_EQ(bridge_people_of({}), BridgePeople{});
}

}  // namespace
}  // namespace quillory
