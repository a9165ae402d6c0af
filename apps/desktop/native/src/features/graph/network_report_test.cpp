/*
 * Tests compute_network_stats on small snapshots built from stored records. It checks totals,
 * relation type counts, the ranked and cut most_connected list, per-tag person counts and the
 * bridge list taken from the result. Helpers build uuid texts and the JSON bodies of person and
 * relationship records.
 */
#include "features/graph/network_report.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "records/numeric_id.h"
#include "shapes/codec.h"
#include "records/test_snapshot.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::stored_record;

// The kind becomes the first character and n the next byte in hex, so ids of one kind differ only
// there; id_of('2', 1) gives "20010000-0000-4000-8000-000000000000".
std::string id_of(char kind, int n) {
  char text[40];
  std::snprintf(text, sizeof text, "%c0%02x0000-0000-4000-8000-000000000000", kind, n);
  return text;
}
// The numeric id the result rows carry for a uuid text; the text must parse.
int64_t number(const std::string& id) { return numeric_id(Uuid::parse(id).value()); }

// tags goes into the body as raw JSON, so a test can pass a value that is not an array.
EntityDocument person(int n, std::string_view name, std::string tags = "[]") {
  return stored_record("person", id_of('2', n),
                       R"({"name":")" + std::string(name) + R"(","tag_ids":)" + tags + "}");
}
// type_json is raw JSON, so a test can pass null or a quoted text.
EntityDocument link(int n, const std::string& source, const std::string& target,
                    std::string_view type_json) {
  return stored_record("relationship", id_of('5', n),
                       R"({"source_person_id":")" + source + R"(","target_person_id":")" + target +
                           R"(","relation_type":)" + std::string(type_json) + "}");
}

// An empty snapshot gives zeros and empty lists in the fixed key order, and no bridges.
TEST(NetworkStats, EmptyWorkspace) {
  const NetworkStats stats = compute_network_stats(testing::indexed_records({}));
  EXPECT_EQ(to_json_text(stats),
            R"({"total_people":0,"total_relationships":0,"total_interactions":0,)"
            R"("relationship_types":[],"most_connected":[],"most_recent":[],"tags":[]})");
  EXPECT_TRUE(bridge_people_of(stats.most_connected).items.empty());
}

// Twelve unlinked persons named l down to a all have 0 connections, so name order decides: a
// through j are kept, a first and j last.
TEST(NetworkStats, TenBestConnectedByNameWithoutRelationships) {
  std::vector<EntityDocument> records;
  const char* names[] = {"l", "k", "j", "i", "h", "g", "f", "e", "d", "c", "b", "a"};
  for (int i = 0; i < 12; ++i) records.push_back(person(i + 1, names[i]));
  const NetworkStats stats = compute_network_stats(testing::indexed_records(std::move(records)));
  ASSERT_EQ(stats.most_connected.size(), 10u);
  EXPECT_EQ(stats.total_people, 12);
  EXPECT_EQ(stats.most_connected.front().name, "a");
  EXPECT_EQ(stats.most_connected.back().name, "j");
  for (const ConnectedPerson& row : stats.most_connected) EXPECT_EQ(row.connections, 0);
}

TEST(NetworkStats, ConnectionsTypesTagsAndBridges) {
  const std::string ann = id_of('2', 1), anna = id_of('2', 2), bob = id_of('2', 3),
                    cy = id_of('2', 4), gone = id_of('7', 1);
  const std::string work = id_of('6', 1), friends = id_of('6', 2), idle = id_of('6', 3);
  // Tags: Ann's duplicate counts once and her unknown tag id is not listed. Cy's tag_ids is a
  // text, not an array, and adds nothing, so the first tag ends at 3: Ann, Anna and Bob.
  std::vector<EntityDocument> records = {
      stored_record("interaction", id_of('1', 1), "{}"),
      stored_record("interaction", id_of('1', 2), R"({"occurred_at":"no time"})"),
      // Ann lists 工作 twice and a tag that is gone; Bob keeps his tags in upper case.
      person(1, "Ann", R"([")" + work + R"(",")" + work + R"(",")" + gone + R"("])"),
      person(2, "Anna", R"([")" + work + R"("])"),
      person(3, "Bob", R"([")" + work + R"(",")" + friends + R"("])"),
      person(4, "Cy", R"(")" + work + R"(")"),
      link(1, ann, bob, R"("同事")"),
      // The target is gone: still one connection for Anna and one relationship of its type.
      link(2, anna, gone, R"("同事")"),
      // Written in another UUID form: still Anna's.
      link(3, "{" + anna + "}", bob, "null"),
      // A person related to themselves counts twice.
      link(4, cy, cy, R"("")"),
      link(5, bob, "not a uuid", R"("朋友")"),
      stored_record("tag", work, R"({"name":"工作"})"),
      stored_record("tag", friends, R"({"name":"朋友"})"),
      stored_record("tag", idle, R"({"name":"闲置"})"),
  };
  const NetworkStats stats = compute_network_stats(testing::indexed_records(std::move(records)));
  // All five relationship records count, even those with an unknown or unreadable end; both
  // interactions count whatever their fields hold.
  EXPECT_EQ(stats.total_people, 4);
  EXPECT_EQ(stats.total_relationships, 5);
  EXPECT_EQ(stats.total_interactions, 2);
  // Null and empty relation types share the empty row, 2 in all, which sorts first by bytes; links
  // 1 and 2 give the other type 2.
  EXPECT_EQ(stats.relationship_types,
            (std::vector<RelationshipTypeCount>{{"", 2}, {"同事", 2}, {"朋友", 1}}));
  // Bob has ends in links 1, 3 and 5 for 3; Anna in links 2 and 3 for 2; Cy's self link gives 2;
  // Ann only has link 1. Anna ties Cy and comes first by name.
  EXPECT_EQ(stats.most_connected,
            (std::vector<ConnectedPerson>{{number(bob), "Bob", 3},
                                          {number(anna), "Anna", 2},
                                          {number(cy), "Cy", 2},
                                          {number(ann), "Ann", 1}}));
  // compute_network_stats never fills most_recent, even when interactions exist.
  EXPECT_TRUE(stats.most_recent.empty());
  // Persons per tag, each person once; a tag nobody carries still counts as a tag.
  EXPECT_EQ(stats.tags, (std::vector<TagCount>{{"工作", 3}, {"朋友", 1}, {"闲置", 0}}));
  // Bridges keep most_connected's order and drop Ann, who has only one connection; tags stay
  // empty.
  EXPECT_EQ(to_json_text(bridge_people_of(stats.most_connected)),
            R"({"items":[{"id":)" + std::to_string(number(bob)) + R"(,"name":"Bob","tags":[]},)"
            R"({"id":)" + std::to_string(number(anna)) + R"(,"name":"Anna","tags":[]},)"
            R"({"id":)" + std::to_string(number(cy)) + R"(,"name":"Cy","tags":[]}]})");
}

// Ann and Anna get 1 each from their link, and Bob gets 2 from his self link. Ann precedes Anna as
// her prefix, whatever order the persons were stored in.
TEST(NetworkStats, EqualConnectionsByName) {
  const std::string ann = id_of('2', 1), anna = id_of('2', 2), bob = id_of('2', 3);
  std::vector<EntityDocument> records = {
      person(3, "Bob"), person(2, "Anna"), person(1, "Ann"),
      link(1, ann, anna, R"("x")"), link(2, bob, bob, R"("x")"),
  };
  const NetworkStats stats = compute_network_stats(testing::indexed_records(std::move(records)));
  ASSERT_EQ(stats.most_connected.size(), 3u);
  EXPECT_EQ(stats.most_connected[0].name, "Bob");
  EXPECT_EQ(stats.most_connected[1].name, "Ann");
  EXPECT_EQ(stats.most_connected[2].name, "Anna");
}

}  // namespace
}  // namespace quillory
