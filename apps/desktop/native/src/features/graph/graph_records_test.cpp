/*
 * Tests the node and edge builders from stored records. A shared indexed snapshot holds two tags,
 * a person and an organization: one tag has a name and colour, the other only an empty colour.
 * Goldens fix the JSON key order of nodes and edges. Malformed, repeated and missing links check
 * the defaults and the tag rules.
 */
#include "features/graph/graph_records.h"

#include <gtest/gtest.h>

#include "records/numeric_id.h"
#include "records/record_readers.h"
#include "records/test_snapshot.h"
#include "shapes/codec.h"
#include "shapes/test_records.h"

namespace quillory {
namespace {

using testing::indexed_records;
using testing::stored_record;

constexpr std::string_view kOwner = "9b2f4f6e-3d41-4c1a-8d55-2a6f0c7e1b90";
constexpr std::string_view kAda = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr std::string_view kBob = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
constexpr std::string_view kOrg = "3d813cbb-47fb-42ba-91df-831e1593ac29";
constexpr std::string_view kFriends = "16fd2706-8baf-433b-82eb-8c7fada847da";
constexpr std::string_view kWork = "6ba7b810-9dad-41d1-80b4-00c04fd430c8";
constexpr std::string_view kGone = "a8098c1a-f86e-41da-b0c9-6a1b8f4e9d10";
constexpr std::string_view kLink = "c56a4180-65aa-42ec-a945-5fd21dec0538";
constexpr std::string_view kProject = "e4eaaaf2-d142-41e1-a9d2-6e6f5a3d3b00";

// Test UUIDs are parsed with value(), so only valid texts are used; n gives the decimal numeric id
// that ref_id and tag_ids hold.
Uuid uuid(std::string_view text) { return Uuid::parse(text).value(); }
int64_t number(std::string_view text) { return numeric_id(uuid(text)); }
std::string n(std::string_view text) { return std::to_string(number(text)); }
std::string s(std::string_view text) { return std::string(text); }
// write_free_json writes a bare JSON value, used where a test compares metadata alone.
std::string free_text(const json::Value& value) {
  std::string out;
  write_free_json(value, out);
  return out;
}

class GraphRecordsTest : public ::testing::Test {
 protected:
  // Snapshot order puts "工作" before "朋友", whatever order a person lists them in.
  IndexedSnapshot records = indexed_records({
      stored_record("tag", kWork, R"({"name":"工作","color":"#f00"})"),
      stored_record("tag", kFriends, R"({"color":""})"),
      stored_record("person", kBob, R"({"name":"Bob"})"),
      stored_record("organization", kOrg, R"({"name":"Acme"})"),
  });
};

TEST_F(GraphRecordsTest, NodeKeyOrderGoldens) {
  // Every field make_graph_node reads is set, so the golden shows each one and nulls for tags,
  // size, metadata, x and y.
  const EntityDocument org = stored_record(
      "organization", kOrg, R"({"name":"Acme","title":"T","avatar":"a.png","color":"#0f0"})");
  EXPECT_EQ(to_json_text(make_graph_node(org, kOrganizationNode)),
            R"({"id":")" + s(kOrg) + R"(","type":"organization","label":"Acme","ref_id":)" +
                n(kOrg) +
                R"(,"title":"T","avatar":"a.png","tags":null,"size":null,"color":"#0f0",)"
                R"("degree":0,"metadata":null,"x":null,"y":null})");

  const EntityDocument ada = stored_record(
      "person", kAda,
      R"({"name":"Ada","importance":5,"is_starred":true,)"
      R"("tag_ids":["16FD2706-8BAF-433B-82EB-8C7FADA847DA",")" + s(kWork) + R"("]})");
  EXPECT_EQ(to_json_text(make_person_node(ada, records, false)),
            R"({"id":")" + s(kAda) + R"(","type":"person","label":"Ada","ref_id":)" + n(kAda) +
                R"(,"title":null,"avatar":null,"tags":["工作",""],"size":null,"color":null,)"
                R"("degree":0,"metadata":{"bio":null,"importance":5,"is_stale_90d":false,)"
                R"("is_starred":true,"organization_name":null,"tag_color":"#f00",)"
                R"("tag_colors":["#f00"],"tag_ids":[)" +
                n(kFriends) + "," + n(kWork) + R"(]},"x":null,"y":null})");

  // An empty graph still writes both arrays rather than omitting them.
  EXPECT_EQ(to_json_text(GraphData{}), R"({"nodes":[],"edges":[]})");
}

TEST_F(GraphRecordsTest, MalformedPersonGivesTheDefaults) {
  const EntityDocument person = stored_record(
      "person", kAda,
      R"({"name":7,"title":"","avatar":5,"color":null,"importance":"4","is_starred":"true",)"
      R"("tag_ids":")" + s(kWork) + R"("})");
  EXPECT_EQ(to_json_text(make_person_node(person, records, true)),
            R"({"id":")" + s(kAda) + R"(","type":"person","label":"","ref_id":)" + n(kAda) +
                R"(,"title":null,"avatar":null,"tags":[],"size":null,"color":null,"degree":0,)"
                R"("metadata":{"bio":null,"importance":3,"is_stale_90d":true,"is_starred":false,)"
                R"("organization_name":null,"tag_color":null,"tag_colors":[],"tag_ids":[]},)"
                R"("x":null,"y":null})");
}

TEST_F(GraphRecordsTest, PersonTagsOncePerTagButIdsAsListed) {
  const EntityDocument person = stored_record(
      "person", kAda,
      R"({"tag_ids":[")" + s(kFriends) + R"(",")" + s(kGone) + R"(",")" + s(kFriends) +
          R"(",")" + s(kBob) + R"(",)" + n(kWork) + R"(,"{)" + s(kWork) + R"(}"],"importance":1.0})");
  const GraphNode node = make_person_node(person, records, true);
  // Tags appear once each in snapshot order, while tag_ids keeps Friends twice and the stored
  // order.
  EXPECT_EQ(node.tags, (std::vector<std::string>{"工作", ""}));
  EXPECT_EQ(free_text(node.metadata),
            R"({"bio":null,"importance":3,"is_stale_90d":true,"is_starred":false,)"
            R"("organization_name":null,"tag_color":"#f00","tag_colors":["#f00"],"tag_ids":[)" +
                n(kFriends) + "," + n(kFriends) + "," + n(kWork) + "]}");
}

TEST_F(GraphRecordsTest, PersonMetadataForTheGraphScreen) {
  const EntityDocument ada = stored_record(
      "person", kAda,
      R"({"notes":"爱喝咖啡","organization_id":"3D813CBB-47FB-42BA-91DF-831E1593AC29",)"
      R"("tag_ids":[")" + s(kFriends) + R"(",")" + s(kWork) + R"("]})");
  EXPECT_EQ(free_text(person_node_metadata(ada, records, true)),
            R"({"bio":"爱喝咖啡","importance":3,"is_stale_90d":true,"is_starred":false,)"
            R"("organization_name":"Acme","tag_color":"#f00","tag_colors":["#f00"],"tag_ids":[)" +
                n(kFriends) + "," + n(kWork) + "]}");
  // An organization that is gone, or a reference to another kind, names nothing.
  const EntityDocument bob =
      stored_record("person", kBob, R"({"organization_id":")" + s(kWork) + R"("})");
  EXPECT_EQ(person_node_metadata(bob, records, false).find("organization_name")->is_null(), true);
}

TEST_F(GraphRecordsTest, SelfNodeCarriesTheOwnerCard) {
  const EntityDocument owner = stored_record(
      "profile", kOwner, R"({"name":"我","title":"工程师","bio":"写代码","city":"杭州","email":""})");
  EXPECT_EQ(to_json_text(make_self_node(owner)),
            R"({"id":")" + s(kOwner) + R"(","type":"self","label":"我","ref_id":)" + n(kOwner) +
                R"(,"title":"工程师","avatar":null,"tags":null,"size":null,"color":null,)"
                R"("degree":0,"metadata":{"bio":"写代码","city":"杭州","email":null},)"
                R"("x":null,"y":null})");
}

TEST_F(GraphRecordsTest, EdgeKeyOrderGoldens) {
  const EntityDocument owner = stored_record("profile", kOwner, R"({"name":"我"})");
  const EntityDocument ada = stored_record(
      "person", kAda, R"({"relationship_type":"朋友","closeness":5,"title":"CTO"})");
  EXPECT_EQ(to_json_text(self_person_edge(owner, ada)),
            R"({"id":"self-person-)" + s(kAda) + R"(","source":")" + s(kOwner) +
                R"(","target":")" + s(kAda) +
                R"(","type":"self_person","edge_type":"self_person","source_type":"self",)"
                R"("target_type":"person","relation_type":"朋友","strength":5,"label":"朋友",)"
                R"("weight":5,"metadata":null})");
  EXPECT_EQ(to_json_text(person_organization_edge(ada, uuid(kOrg))),
            R"({"id":"person-organization-)" + s(kAda) + R"(","source":")" + s(kAda) +
                R"(","target":")" + s(kOrg) +
                R"(","type":"person_organization","edge_type":"person_organization",)"
                R"("source_type":"person","target_type":"organization","relation_type":null,)"
                R"("strength":null,"label":"CTO","weight":null,"metadata":null})");
  EXPECT_EQ(to_json_text(person_tag_edge(uuid(kAda), uuid(kWork))),
            R"({"id":"person-tag-)" + s(kAda) + "-" + s(kWork) + R"(","source":")" + s(kAda) +
                R"(","target":")" + s(kWork) +
                R"(","type":"person_tag","edge_type":"person_tag","source_type":"person",)"
                R"("target_type":"tag","relation_type":null,"strength":null,"label":null,)"
                R"("weight":null,"metadata":null})");
  // A project edge has no end kinds, so source_type and target_type are null, unlike person_tag
  // above.
  EXPECT_EQ(to_json_text(project_tag_edge(uuid(kProject), uuid(kWork))),
            R"({"id":"project-tag-)" + s(kProject) + "-" + s(kWork) + R"(","source":")" +
                s(kProject) + R"(","target":")" + s(kWork) +
                R"(","type":"project_tag","edge_type":"project_tag","source_type":null,)"
                R"("target_type":null,"relation_type":null,"strength":null,"label":null,)"
                R"("weight":null,"metadata":null})");
  // The project edges not in a golden are checked for their joined ids and kind.
  EXPECT_EQ(project_person_edge(uuid(kProject), uuid(kAda)).id,
            "project-person-" + s(kProject) + "-" + s(kAda));
  EXPECT_EQ(project_organization_edge(uuid(kProject), uuid(kOrg)).id,
            "project-organization-" + s(kProject) + "-" + s(kOrg));
  EXPECT_EQ(project_organization_edge(uuid(kProject), uuid(kOrg)).type, "project_organization");
}

TEST_F(GraphRecordsTest, RelationshipEdgeWithItsMetadata) {
  const EntityDocument link = stored_record(
      "relationship", kLink,
      R"({"relation_type":"同事","strength":4,"direction":"source_to_target","notes":"n"})");
  // The ends are passed in directly, so the relationship record need not name them.
  EXPECT_EQ(to_json_text(relationship_edge(link, uuid(kAda), uuid(kBob))),
            R"({"id":"relationship-)" + s(kLink) + R"(","source":")" + s(kAda) +
                R"(","target":")" + s(kBob) +
                R"(","type":"relationship","edge_type":"relationship","source_type":"person",)"
                R"("target_type":"person","relation_type":"同事","strength":4,"label":"同事",)"
                R"("weight":4,"metadata":{"direction":"source_to_target","notes":"n",)"
                R"("relationship_id":)" + n(kLink) + R"(,"strength":4}})");
}

TEST_F(GraphRecordsTest, MalformedRelationshipAndPersonEdgesTakeTheDefaults) {
  const EntityDocument link = stored_record(
      "relationship", kLink, R"({"relation_type":9,"strength":"5","direction":"","notes":""})");
  // Both ends are the same person; the builder accepts that and only fills the fields.
  const GraphEdge edge = relationship_edge(link, uuid(kAda), uuid(kAda));
  EXPECT_EQ(edge.relation_type, std::nullopt);
  EXPECT_EQ(edge.label, std::nullopt);
  EXPECT_EQ(edge.strength, 3);
  EXPECT_EQ(edge.weight, 3);
  EXPECT_EQ(free_text(edge.metadata),
            R"({"direction":"undirected","notes":null,"relationship_id":)" + n(kLink) +
                R"(,"strength":3})");

  const EntityDocument owner = stored_record("profile", kOwner, "{}");
  // An empty relationship type, a fractional closeness and an array title check the self and
  // organization edges' defaults.
  const EntityDocument ada =
      stored_record("person", kAda, R"({"relationship_type":"","closeness":2.5,"title":[]})");
  const GraphEdge self = self_person_edge(owner, ada);
  EXPECT_EQ(self.relation_type, std::nullopt);
  EXPECT_EQ(self.label, std::nullopt);
  EXPECT_EQ(self.strength, 3);
  EXPECT_EQ(self.weight, 3);
  EXPECT_EQ(person_organization_edge(ada, uuid(kOrg)).label, std::nullopt);
}

}  // namespace
}  // namespace quillory
