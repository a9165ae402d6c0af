/*
 * Runs the tag commands against a workspace test fixture. It checks list filtering and paging, the
 * exact pretty file that create and update write, description trimming, not-found errors and
 * deletion, and a create made while writes are refused. Helpers build queries and payloads with
 * optional parts and read back the single stored tag.
 */
#include "features/tags/tag_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/command_test_support.h"
#include "records/record_readers.h"
#include "shapes/codec.h"
#include "shapes/envelope_writers.h"

namespace quillory {
namespace {

using command_test::failure_of;
using command_test::internal;

// Leaves limit and offset unset by default, so the command's defaults apply; pages report them as
// 50 and 0.
TagQuery query(std::optional<std::string> q = std::nullopt, std::optional<int64_t> limit = std::nullopt,
               std::optional<int64_t> offset = std::nullopt) {
  TagQuery out;
  out.q = std::move(q);
  out.limit = limit;
  out.offset = offset;
  return out;
}

TagPayload tag(std::string name, std::optional<std::string> color = std::nullopt,
               std::optional<std::string> description = std::nullopt) {
  TagPayload out;
  out.name = std::move(name);
  out.color = std::move(color);
  out.description = std::move(description);
  return out;
}

// Fixed UUIDs let tests put records at known ids and compute their numbers.
constexpr std::string_view kRed = "a101c3d4-0000-4000-8000-000000000001";
constexpr std::string_view kBlue = "a102c3d4-0000-4000-8000-000000000002";
constexpr std::string_view kGreen = "a103c3d4-0000-4000-8000-000000000003";
constexpr std::string_view kAda = "0f8fad5b-d9cb-469f-a165-70867728950e";

// The file's envelope keeps the same instant in the codec's own form, ending in "Z".
std::string envelope_time(std::string view_time) {
  // Expects the view time to end in the six characters "+00:00" and swaps them for Z, so
  // 2024-01-01T00:00:00+00:00 becomes 2024-01-01T00:00:00Z.
  EXPECT_EQ(view_time.substr(view_time.size() - 6), "+00:00");
  return view_time.substr(0, view_time.size() - 6) + "Z";
}

class TagCommandsTest : public command_test::CommandTest {
 protected:
  // The one tag of the workspace after a create.
  std::string only_tag_id() {
    IndexedSnapshot snapshot = records();
    // Only valid when the workspace holds exactly one record; otherwise this check fails first.
    EXPECT_EQ(snapshot.snapshot().documents.size(), 1u);
    return snapshot.snapshot().documents.at(0)->envelope.id.to_string();
  }
};

std::vector<std::string> names(const Page<TagView>& page) {
  std::vector<std::string> out;
  for (const TagView& view : page.items) out.push_back(view.name);
  return out;
}

TEST_F(TagCommandsTest, ListFiltersAndPages) {
  // Three tags in snapshot order. One has a CJK name, one has capitals with an accent, and all but
  // the first are stored without a colour.
  put(EntityType::Tag, kRed, R"({"name":"客户","color":"#f00"})");
  put(EntityType::Tag, kBlue, R"({"name":"ÉQUIPE core"})");
  put(EntityType::Tag, kGreen, R"({"name":"friends"})");
  struct Case {
    const char* label;
    TagQuery query;
    std::vector<std::string> names;
    int64_t total, limit, offset;
  };
  // Each row gives the expected names in snapshot order, then the total, limit and offset
  // reported. The total counts every match, not just the window. A limit above 200 is reported as
  // 200. Limit 0, and an offset at the end, both give no items but still the full total.
  const std::vector<Case> cases = {
      {"empty query", query(), {"客户", "ÉQUIPE core", "friends"}, 3, 50, 0},
      {"capitals", query("FRIENDS"), {"friends"}, 1, 50, 0},
      {"non-Latin small letters", query("équipe"), {"ÉQUIPE core"}, 1, 50, 0},
      {"CJK", query("客"), {"客户"}, 1, 50, 0},
      {"q is not trimmed", query(" friends"), {}, 0, 50, 0},
      {"limit 300 reports 200", query(std::nullopt, 300), {"客户", "ÉQUIPE core", "friends"}, 3, 200, 0},
      {"window", query(std::nullopt, 1, 2), {"friends"}, 3, 1, 2},
      {"limit 0", query(std::nullopt, 0), {}, 3, 0, 0},
      {"offset at the end", query(std::nullopt, std::nullopt, 3), {}, 3, 50, 3},
  };
  for (const Case& c : cases) {
    // Labels each row in failure output.
    SCOPED_TRACE(c.label);
    Result<Page<TagView>> page = list_tags(c.query, state);
    ASSERT_TRUE(page.ok()) << page.error().message;
    EXPECT_EQ(names(*page), c.names);
    EXPECT_EQ(page->total, c.total);
    EXPECT_EQ(page->limit, c.limit);
    EXPECT_EQ(page->offset, c.offset);
  }
  // A stored tag without a colour shows "", no default on reading.
  EXPECT_EQ(list_tags(query("friends"), state)->items.at(0).color, "");
}

TEST_F(TagCommandsTest, ListTakesAtMost200) {
  for (int i = 0; i < 201; ++i) {
    char id[37];
    // Makes 201 distinct UUIDs by writing the counter in hex into the first block, so i = 0 gives
    // a1000001-0000-4000-8000-000000000000.
    std::snprintf(id, sizeof id, "a1%06x-0000-4000-8000-000000000000", i + 1);
    put(EntityType::Tag, id, R"({"name":"t"})");
  }
  // Asking for 300 returns 200 items and the full total of 201; offset 200 then reaches the last
  // one.
  Result<Page<TagView>> page = list_tags(query(std::nullopt, 300), state);
  ASSERT_TRUE(page.ok());
  EXPECT_EQ(page->items.size(), 200u);
  EXPECT_EQ(page->total, 201);
  EXPECT_EQ(page->limit, 200);
  Result<Page<TagView>> rest = list_tags(query(std::nullopt, std::nullopt, 200), state);
  EXPECT_EQ(rest->items.size(), 1u);
}

TEST_F(TagCommandsTest, EmptyWorkspaceListsNothing) {
  // Even with no records, the page reports the default limit 50 and offset 0.
  EXPECT_EQ(to_json_text(list_tags(query(), state).value()),
            R"({"items":[],"total":0,"limit":50,"offset":0})");
}

TEST_F(TagCommandsTest, CreateWritesThePrettyJsonFile) {
  Result<MutationResult<TagView>> created = create_tag(tag("客户"), state);
  ASSERT_TRUE(created.ok()) << created.error().message;
  const std::string id = only_tag_id();
  const TagView& view = *created->data;
  EXPECT_EQ(view.id, number(id));
  EXPECT_EQ(view.name, "客户");
  EXPECT_EQ(view.color, "#6366f1");
  EXPECT_EQ(view.description, std::nullopt);
  // Both times come from one clock reading, so they match. The view shows +00:00, while the file
  // keeps the form ending in Z.
  EXPECT_EQ(view.created_at, view.updated_at);
  EXPECT_EQ(view.created_at.substr(view.created_at.size() - 6), "+00:00");

  // The file has sorted keys, a two-space indent and a final newline. No description key appears
  // because none was given, and revision starts at 1.
  EXPECT_EQ(file(EntityType::Tag, id),
            "{\n"
            "  \"color\": \"#6366f1\",\n"
            "  \"created_at\": \"" + view.created_at + "\",\n"
            "  \"id\": \"" + id + "\",\n"
            "  \"name\": \"客户\",\n"
            "  \"revision\": 1,\n"
            "  \"schema_version\": 1,\n"
            "  \"type\": \"tag\",\n"
            "  \"updated_at\": \"" + envelope_time(view.updated_at) + "\",\n"
            "  \"updated_by\": \"" + std::string(records_test::kDevice) + "\"\n"
            "}\n");
}

TEST_F(TagCommandsTest, CreateKeepsAnEmptyDescription) {
  // An empty description is stored as the empty text yet shown as null. The name keeps its blanks,
  // and the colour is stored unchecked.
  Result<MutationResult<TagView>> created = create_tag(tag(" x ", "blue", ""), state);
  ASSERT_TRUE(created.ok());
  EXPECT_EQ(created->data->description, std::nullopt);
  const std::string id = only_tag_id();
  EXPECT_EQ(stored_field(EntityType::Tag, id, "description"), json::Value(""));
  EXPECT_EQ(stored_field(EntityType::Tag, id, "color"), json::Value("blue"));
  EXPECT_EQ(stored_field(EntityType::Tag, id, "name"), json::Value(" x "));
}

TEST_F(TagCommandsTest, UpdateRewritesTheFile) {
  // The trailing argument stores the record at revision 2, so the rewritten file shows 3.
  put(EntityType::Tag, kRed,
      R"({"name":"old","color":"#f00","description":"d","created_at":"2024-01-01T00:00:00+00:00","extra":true})",
      2);
  // Only the name is given, so the colour and description keep their stored values.
  Result<MutationResult<TagView>> updated = update_tag(number(kRed), tag("new"), state);
  ASSERT_TRUE(updated.ok()) << updated.error().message;
  const TagView& view = *updated->data;
  EXPECT_EQ(view.name, "new");
  EXPECT_EQ(view.color, "#f00");
  EXPECT_EQ(view.description, "d");
  EXPECT_EQ(view.created_at, "2024-01-01T00:00:00+00:00");
  EXPECT_GT(view.updated_at, "2024-05-01T08:30:00+00:00");
  // The unknown extra key and created_at come through unchanged.
  EXPECT_EQ(file(EntityType::Tag, kRed),
            "{\n"
            "  \"color\": \"#f00\",\n"
            "  \"created_at\": \"2024-01-01T00:00:00+00:00\",\n"
            "  \"description\": \"d\",\n"
            "  \"extra\": true,\n"
            "  \"id\": \"" + std::string(kRed) + "\",\n"
            "  \"name\": \"new\",\n"
            "  \"revision\": 3,\n"
            "  \"schema_version\": 1,\n"
            "  \"type\": \"tag\",\n"
            "  \"updated_at\": \"" + envelope_time(view.updated_at) + "\",\n"
            "  \"updated_by\": \"" + std::string(records_test::kDevice) + "\"\n"
            "}\n");

  // Given colour and description replace the stored ones, unchecked.
  ASSERT_TRUE(update_tag(number(kRed), tag("new", "not a colour", ""), state).ok());
  EXPECT_EQ(stored_field(EntityType::Tag, kRed, "color"), json::Value("not a colour"));
  EXPECT_EQ(stored_field(EntityType::Tag, kRed, "description"), json::Value(""));
}

// Both commands store a description trimmed of Unicode white space, as the person commands
// store their texts; the name stays as sent.
TEST_F(TagCommandsTest, CreateAndUpdateTrimTheDescription) {
  // Each case gives the text sent, what the file stores, and what the view shows. Full-width and
  // no-break spaces count as white space, inner spaces stay, and a blank result is stored empty
  // and shown as null.
  const struct {
    std::string sent;
    std::string stored;
    std::optional<std::string> shown;
  } cases[] = {
      {"  家人与老友  ", "家人与老友", "家人与老友"},
      {"\u3000团队\u00a0\n", "团队", "团队"},
      {"中间 的 空格", "中间 的 空格", "中间 的 空格"},
      {" \t\u3000 ", "", std::nullopt},
      {"", "", std::nullopt},
  };
  put(EntityType::Tag, kRed, R"({"name":"red","description":"old"})");
  // Each round first updates without a description, which keeps the previous one, then sends the
  // case's text. The name " red " stays untrimmed both times.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    Result<MutationResult<TagView>> updated = update_tag(number(kRed), tag(" red "), state);
    ASSERT_TRUE(updated.ok()) << updated.error().message;
    updated = update_tag(number(kRed), tag(" red ", std::nullopt, c.sent), state);
    ASSERT_TRUE(updated.ok()) << updated.error().message;
    EXPECT_EQ(updated->data->description, c.shown);
    EXPECT_EQ(stored_field(EntityType::Tag, kRed, "description"), json::Value(c.stored));
    EXPECT_EQ(stored_field(EntityType::Tag, kRed, "name"), json::Value(" red "));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    // Each create adds another tag, so the stored record is found by the returned id instead of by
    // only_tag_id.
    Result<MutationResult<TagView>> created = create_tag(tag("x", std::nullopt, c.sent), state);
    ASSERT_TRUE(created.ok()) << created.error().message;
    EXPECT_EQ(created->data->description, c.shown);
    const IndexedSnapshot snapshot = records();
    const EntityDocument* stored = snapshot.find(EntityType::Tag, created->data->id);
    ASSERT_NE(stored, nullptr);
    const json::Value* description = json::sorted_find(stored->fields, "description");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(*description, json::Value(c.stored));
  }
}

TEST_F(TagCommandsTest, NotFoundAndDelete) {
  put(EntityType::Tag, kRed, R"({"name":"red"})");
  // Ada refers to the red tag, which checks that deleting the tag leaves that reference in place.
  put(EntityType::Person, kAda, R"({"name":"Ada","tag_ids":[")" + std::string(kRed) + R"("]})");
  // Updating or deleting an unknown number fails with the not-found text as an internal error.
  EXPECT_EQ(failure_of(update_tag(number(kBlue), tag("x"), state).error()), internal("标签不存在。"));
  EXPECT_EQ(failure_of(delete_tag(number(kBlue), state).error()), internal("标签不存在。"));

  Result<MutationResult<NoData>> deleted = delete_tag(number(kRed), state);
  ASSERT_TRUE(deleted.ok()) << deleted.error().message;
  // A committed delete carries null data and no warnings.
  EXPECT_EQ(to_json_text(*deleted), R"({"data":null,"persistence":"committed","warnings":[]})");
  EXPECT_TRUE(list_tags(query(), state)->items.empty());
  // After deletion, both commands treat the id as unknown.
  EXPECT_EQ(failure_of(update_tag(number(kRed), tag("x"), state).error()), internal("标签不存在。"));
  EXPECT_EQ(failure_of(delete_tag(number(kRed), state).error()), internal("标签不存在。"));
  EXPECT_EQ(stored_field(EntityType::Person, kAda, "tag_ids"),
            json::Value(json::Array{json::Value(std::string(kRed))}));
}

TEST_F(TagCommandsTest, AQueuedCreateIsPendingAndListed) {
  // With writes refused, the create still succeeds, as a pending operation that has an id.
  refuse_writes();
  Result<MutationResult<TagView>> created = create_tag(tag("later"), state);
  ASSERT_TRUE(created.ok()) << created.error().message;
  EXPECT_EQ(created->persistence, Persistence::PendingWorkspace);
  EXPECT_TRUE(created->operation_id.has_value());
  // The queued tag is already listed, so listing sees the pending write.
  EXPECT_EQ(names(list_tags(query(), state).value()), std::vector<std::string>{"later"});
}

}  // namespace
}  // namespace quillory
