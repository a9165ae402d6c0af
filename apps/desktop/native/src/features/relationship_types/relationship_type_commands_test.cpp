/*
 * Tests the four relationship-type commands against a seeded workspace. Records are stored with
 * put, each command runs on the shared state, and results are checked both in the returned view
 * and in the stored file read through stored and records. Table cases run under SCOPED_TRACE so
 * that a failing row names itself. The cases pin the listing order and paging bounds, show that
 * create stores the name untrimmed, and show that update keeps unnamed fields and unknown stored
 * keys while raising the revision by one. They also show that deleting a type leaves relationships
 * that carry its name untouched.
 */
#include "features/relationship_types/relationship_type_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/command_test_support.h"
#include "shapes/codec.h"
#include "shapes/envelope_writers.h"

namespace quillory {
namespace {

using command_test::failure_of;
using command_test::internal;

// Sets only the fields that are given. Omitted ones stay nullopt, so the command's defaults apply
// to them.
RelationshipTypeQuery query(std::optional<std::string> q = std::nullopt,
                            std::optional<int64_t> limit = std::nullopt,
                            std::optional<int64_t> offset = std::nullopt) {
  RelationshipTypeQuery out;
  out.q = std::move(q);
  out.limit = limit;
  out.offset = offset;
  return out;
}

// A nullopt sort_order makes create write 0 and makes update keep the stored value.
RelationshipTypePayload type(std::string name, std::optional<int64_t> sort_order = std::nullopt) {
  RelationshipTypePayload out;
  out.name = std::move(name);
  out.sort_order = sort_order;
  return out;
}

// number() turns each of these UUIDs into the int64 id the commands take. kMissing is never stored
// as a type; the last test uses it as a relationship's id.
constexpr std::string_view kColleague = "cc01cccc-1111-4111-8111-000000000001";
constexpr std::string_view kClassmate = "cc02cccc-1111-4111-8111-000000000002";
constexpr std::string_view kAbc = "cc03cccc-1111-4111-8111-000000000003";
constexpr std::string_view kMissing = "cc09cccc-1111-4111-8111-000000000009";

class RelationshipTypeCommandsTest : public command_test::CommandTest {};

// Collects the item names in page order, so one comparison checks both membership and order.
std::vector<std::string> names(const Page<RelationshipTypeView>& page) {
  std::vector<std::string> out;
  for (const RelationshipTypeView& view : page.items) out.push_back(view.name);
  return out;
}

// The three types come back in their stored order, not by sort_order. The text "1" stored for abc
// also exercises the lenient integer read.
TEST_F(RelationshipTypeCommandsTest, ListFiltersAndPagesInSnapshotOrder) {
  put(EntityType::RelationshipType, kColleague, R"({"name":"同事","sort_order":100})");
  put(EntityType::RelationshipType, kClassmate, R"({"name":"同学","sort_order":10})");
  put(EntityType::RelationshipType, kAbc, R"({"name":"abc","sort_order":"1"})");
  struct Case {
    const char* label;
    RelationshipTypeQuery query;
    std::vector<std::string> names;
    int64_t total, limit, offset;
  };
  // Expected limit and offset are the values the page reports. No limit gives 50, and 500 is cut
  // to 200. A limit of 0 is kept and yields no items, while total still counts all 3. The window
  // (1, 1) yields only the second type.
  const std::vector<Case> cases = {
      {"no text", query(), {"同事", "同学", "abc"}, 3, 50, 0},
      {"empty text", query(""), {"同事", "同学", "abc"}, 3, 50, 0},
      {"同", query("同"), {"同事", "同学"}, 2, 50, 0},
      {"capitals", query("ABC"), {"abc"}, 1, 50, 0},
      {"limit 500", query(std::nullopt, 500), {"同事", "同学", "abc"}, 3, 200, 0},
      {"limit 0", query(std::nullopt, 0), {}, 3, 0, 0},
      {"window", query(std::nullopt, 1, 1), {"同学"}, 3, 1, 1},
      {"offset equal to total", query(std::nullopt, std::nullopt, 3), {}, 3, 50, 3},
      // Negative values never reach before the first type nor mean "all of them".
      {"negative limit and offset", query(std::nullopt, -1, -5), {"同事", "同学", "abc"}, 3, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Result<Page<RelationshipTypeView>> page = list_relationship_types(c.query, state);
    ASSERT_TRUE(page.ok()) << page.error().message;
    EXPECT_EQ(names(*page), c.names);
    EXPECT_EQ(page->total, c.total);
    EXPECT_EQ(page->limit, c.limit);
    EXPECT_EQ(page->offset, c.offset);
  }
  // A sort order that is no integer reads as 0.
  EXPECT_EQ(list_relationship_types(query("abc"), state)->items.at(0).sort_order, 0);
}

// Each payload creates a fresh record, so sending the same name twice leaves two types. The stored
// fields are exactly name, sort_order and created_at, with sort_order written as 0 when it is
// absent.
TEST_F(RelationshipTypeCommandsTest, CreateStoresTheNameAsSent) {
  struct Case {
    RelationshipTypePayload payload;
    int64_t sort_order;
  };
  const std::vector<Case> cases = {{type(" 朋友 "), 0}, {type(""), 0}, {type("同事", 7), 7}, {type("同事"), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload.name);
    Result<MutationResult<RelationshipTypeView>> created = create_relationship_type(c.payload, state);
    ASSERT_TRUE(created.ok()) << created.error().message;
    const RelationshipTypeView& view = *created->data;
    EXPECT_EQ(view.name, c.payload.name);
    EXPECT_EQ(view.sort_order, c.sort_order);
    // A new type carries one timestamp for both created_at and updated_at.
    EXPECT_EQ(view.created_at, view.updated_at);
    // Maps the view's numeric id back to the record's UUID text so the file can be read.
    const std::string id = records().find(EntityType::RelationshipType, view.id)->envelope.id.to_string();
    const StoredEntity file = stored(EntityType::RelationshipType, id);
    // The first write gives revision 1.
    EXPECT_EQ(file.version.revision, 1u);
    EXPECT_EQ(file.document.fields,
              (json::Object{{"created_at", json::Value(view.created_at)},
                            {"name", json::Value(c.payload.name)},
                            {"sort_order", json::Value::integer(c.sort_order)}}));
  }
  // Two of the same name both exist.
  EXPECT_EQ(list_relationship_types(query("同事"), state)->total, 2);
}

// The record starts at revision 3 with an extra color key. The cases run in order against the same
// record, so each one sees the result of the previous case.
TEST_F(RelationshipTypeCommandsTest, UpdateChangesOnlyWhatIsGiven) {
  put(EntityType::RelationshipType, kColleague,
      R"({"name":"同事","sort_order":2,"created_at":"2024-01-01T00:00:00+00:00","color":"x"})", 3);
  const int64_t id = number(kColleague);
  struct Case {
    const char* label;
    RelationshipTypePayload payload;
    std::string name;
    int64_t sort_order;
  };
  // The second row keeps 5 because the first row set it. The third row shows that blanks are not
  // treated as an empty name.
  const std::vector<Case> cases = {
      {"empty name keeps the name", type("", 5), "同事", 5},
      {"name only keeps sort order", type("老同事"), "老同事", 5},
      {"blanks are a name", type("  "), "  ", 5},
  };
  // Each successful update adds exactly one to the revision, giving 4, 5 and 6.
  uint64_t revision = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Result<MutationResult<RelationshipTypeView>> updated = update_relationship_type(id, c.payload, state);
    ASSERT_TRUE(updated.ok()) << updated.error().message;
    EXPECT_EQ(updated->data->name, c.name);
    EXPECT_EQ(updated->data->sort_order, c.sort_order);
    EXPECT_EQ(updated->data->created_at, "2024-01-01T00:00:00+00:00");
    const StoredEntity file = stored(EntityType::RelationshipType, kColleague);
    EXPECT_EQ(file.version.revision, ++revision);
    // A key the payload does not know survives the rewrite.
    EXPECT_EQ(json::sorted_find(file.document.fields, "color")->as_string(), "x");
    EXPECT_EQ(file.document.envelope.updated_at.to_rfc3339_offset(), updated->data->updated_at);
  }
  // The list reads updated_at from the envelope, so it matches the stored file after the last
  // update.
  Result<Page<RelationshipTypeView>> listed = list_relationship_types(query(), state);
  EXPECT_EQ(listed->items.at(0).updated_at,
            stored(EntityType::RelationshipType, kColleague).document.envelope.updated_at.to_rfc3339_offset());
}

// kAbc is never stored here, so update and delete on it fail with the not-found text. Deleting the
// stored type must not touch the relationship that holds its name.
TEST_F(RelationshipTypeCommandsTest, NotFoundAndDelete) {
  put(EntityType::RelationshipType, kColleague, R"({"name":"同事"})");
  put(EntityType::Relationship, kMissing, R"({"relation_type":"同事"})");
  const auto not_found = internal("关系类型不存在或已被删除。");
  EXPECT_EQ(failure_of(update_relationship_type(number(kAbc), type("x"), state).error()), not_found);
  EXPECT_EQ(failure_of(delete_relationship_type(number(kAbc), state).error()), not_found);
  Result<MutationResult<NoData>> deleted = delete_relationship_type(number(kColleague), state);
  ASSERT_TRUE(deleted.ok()) << deleted.error().message;
  EXPECT_EQ(to_json_text(*deleted), R"({"data":null,"persistence":"committed","warnings":[]})");
  EXPECT_EQ(list_relationship_types(query(), state)->total, 0);
  // A second delete of the same id reports not found, just as for an unknown id.
  EXPECT_EQ(failure_of(delete_relationship_type(number(kColleague), state).error()), not_found);
  EXPECT_EQ(stored_field(EntityType::Relationship, kMissing, "relation_type"), json::Value("同事"));
}

}  // namespace
}  // namespace quillory
