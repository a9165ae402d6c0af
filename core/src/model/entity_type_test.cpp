/*
 * Checks the kind tables against one hand-written row per kind, so the enum value, the position in
 * kAllEntityTypes, the name, folder, extension, both reverse lookups and the JSON form must all
 * agree with the same row. Further tests pin the edges of index lookup and show that name lookup
 * takes only exact names, with the full error text for each refused name.
 */
#include "model/entity_type.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

struct KindRow {
  EntityType type;
  int64_t index;
  std::string_view name;
  std::string_view folder;
  std::string_view extension;
};

// Rows are in enum order, so row i also checks kAllEntityTypes[i]; a kind added to the enum
// without a row here is not checked by the first test.
constexpr KindRow kKinds[] = {
    {EntityType::Profile, 0, "profile", "profile", "md"},
    {EntityType::Organization, 1, "organization", "organizations", "md"},
    {EntityType::Tag, 2, "tag", "tags", "json"},
    {EntityType::Person, 3, "person", "people", "md"},
    {EntityType::RelationshipType, 4, "relationship_type", "relationship-types", "json"},
    {EntityType::Interaction, 5, "interaction", "interactions", "json"},
    {EntityType::Project, 6, "project", "projects", "md"},
    {EntityType::Relationship, 7, "relationship", "relationships", "json"},
    {EntityType::Reminder, 8, "reminder", "reminders", "json"},
    {EntityType::Archive, 9, "archive", "archives", "json"},
};

TEST(EntityTypeTest, TablesAgreeForEveryKind) {
  for (const KindRow& row : kKinds) {
    // Labels any failure inside the loop with the kind's name, since otherwise only the shared
    // line would be reported.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(static_cast<int64_t>(row.type), row.index);
    EXPECT_EQ(kAllEntityTypes[static_cast<size_t>(row.index)], row.type);
    EXPECT_EQ(entity_type_name(row.type), row.name);
    EXPECT_EQ(entity_type_folder(row.type), row.folder);
    EXPECT_EQ(entity_type_extension(row.type), row.extension);
    EXPECT_EQ(entity_type_from_name(row.name), row.type);
    EXPECT_EQ(entity_type_from_index(row.index), row.type);
    const json::Value serialized = serialize_entity_type(row.type);
    ASSERT_TRUE(serialized.is_string());
    EXPECT_EQ(serialized.as_string(), row.name);
    auto parsed = entity_type_from_json_name(row.name);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value(), row.type);
  }
}

TEST(EntityTypeTest, IndexOutsideTheTableIsNone) {
  EXPECT_EQ(entity_type_from_index(-1), std::nullopt);
  // 10 is one past the last kind and the first index refused at the upper end.
  EXPECT_EQ(entity_type_from_index(10), std::nullopt);
}

TEST(EntityTypeTest, OnlyExactNamesAreAccepted) {
  const std::string expected_tail =
      "`, expected one of `profile`, `organization`, `tag`, `person`, `relationship_type`, "
      "`interaction`, `project`, `relationship`, `reminder`, `archive`";
  // Near misses of real names: the folder-style hyphen, the enum spelling, a capital letter, a
  // folder name, and empty text, which yields "unknown variant ``, expected ...".
  for (std::string_view name : {"relationship-type", "RelationshipType", "Person", "people", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(entity_type_from_name(name), std::nullopt);
    auto parsed = entity_type_from_json_name(name);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error(), "unknown variant `" + std::string(name) + expected_tail);
  }
}

}  // namespace
}  // namespace quillory
