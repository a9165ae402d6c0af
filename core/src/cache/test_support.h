#pragma once

// Helpers shared by the cache tests: a private temporary folder, sample records and raw
// access to the database behind the routines under test.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "cache/workspace_cache.h"
#include "model/queued_operation.h"

namespace quillory::cache_test {

inline constexpr std::string_view kWorkspaceA = "11111111-2222-4333-8444-555555555555";
inline constexpr std::string_view kWorkspaceB = "66666666-7777-4888-9999-aaaaaaaaaaaa";
inline constexpr std::string_view kPersonId = "0f8fad5b-d9cb-469f-a165-70867728950e";
inline constexpr std::string_view kOtherId = "3d813cbb-47fb-42ba-91df-831e1593ac29";
inline constexpr std::string_view kWriter = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

inline Uuid uuid(std::string_view text) { return Uuid::parse_canonical(text).value(); }

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "cache-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  std::filesystem::path root_;
};

inline unsigned mode_of(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

inline EntityEnvelope envelope(std::string type, std::string_view id, uint64_t revision) {
  EntityEnvelope e;
  e.type = std::move(type);
  e.id = uuid(id);
  e.revision = revision;
  e.updated_at = Timestamp::from_unix(1714552200, 0);
  e.updated_by = uuid(kWriter);
  return e;
}

inline QueuedWorkspaceOperation write_entity(std::string_view id, WritePrecondition precondition,
                                             std::string name = "Ada") {
  WriteEntityOperation op;
  op.kind = EntityType::Person;
  op.mutation.envelope = envelope("person", id, 2);
  op.mutation.set_field("name", FieldMutation::set(json::Value(std::move(name))));
  op.mutation.body = BodyMutation::preserve();
  op.precondition = std::move(precondition);
  return op;
}

inline QueuedWorkspaceOperation write_tombstone(std::string_view id,
                                                WritePrecondition precondition) {
  WriteTombstoneOperation op;
  op.kind = EntityType::Person;
  op.entity_id = uuid(id);
  op.revision = 3;
  op.updated_at = Timestamp::from_unix(1714552200, 0);
  op.updated_by = uuid(kWriter);
  op.precondition = std::move(precondition);
  return op;
}

inline WritePrecondition matches(uint64_t revision) {
  return WritePrecondition::matches(EntityVersion{revision, std::string(64, 'a')});
}

// Runs SQL that the test itself wrote.
inline void exec(WorkspaceCache& cache, const char* sql) {
  Status s = cache.connection().exec(sql);
  ASSERT_TRUE(s.ok()) << s.error().message;
}

// One value of one row, as text ("NULL" for NULL).
inline std::string query_text(WorkspaceCache& cache, std::string_view sql) {
  auto statement = cache.connection().prepare(sql);
  EXPECT_TRUE(statement.ok()) << statement.error().message;
  if (!statement.ok()) return {};
  auto row = statement->step();
  EXPECT_TRUE(row.ok() && *row) << sql;
  if (!row.ok() || !*row) return {};
  if (statement->column_type(0) == sqlite::ColumnType::Null) return "NULL";
  return statement->column_text(0);
}

// A queue row written behind the routines' back, as an older run or a crash might leave it.
// The compact text of a readable queued write of the person `id`.
inline std::string readable_json(std::string_view id = kPersonId) {
  return write_queued_operation_json(write_entity(id, WritePrecondition::absent()));
}

inline void insert_raw_row(WorkspaceCache& cache, std::string_view workspace,
                           std::string_view operation_id, std::string_view entity_id,
                           std::string_view created_at, std::string_view operation_json = "{}") {
  auto statement = cache.connection().prepare(
      "INSERT INTO pending_operations(operation_id, entity_type, entity_id, expected_revision,"
      " operation_json, created_at, workspace_id) VALUES(?1, 'person', ?2, NULL, ?3, ?4, ?5)");
  ASSERT_TRUE(statement.ok()) << statement.error().message;
  const std::string_view values[] = {operation_id, entity_id, operation_json, created_at,
                                     workspace};
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(statement->bind_text(i + 1, values[i]).ok());
  Status s = statement->run();
  ASSERT_TRUE(s.ok()) << s.error().message;
}

// The queue table as another program may remake it: the same columns without a key or any
// other constraint, so that rows may have no id or share one. Its rows are kept.
inline void remake_queue_without_constraints(WorkspaceCache& cache) {
  exec(cache,
       "ALTER TABLE pending_operations RENAME TO kept;"
       "CREATE TABLE pending_operations ( operation_id TEXT, entity_type TEXT, entity_id TEXT,"
       " expected_revision INTEGER, operation_json TEXT, created_at TEXT, workspace_id TEXT,"
       " hold_code TEXT, hold_message TEXT );"
       "INSERT INTO pending_operations SELECT operation_id, entity_type, entity_id,"
       " expected_revision, operation_json, created_at, workspace_id, hold_code, hold_message"
       " FROM kept; DROP TABLE kept;");
}

// The operation ids of all queue rows, of every workspace, in rowid order.
inline std::string all_operation_ids(WorkspaceCache& cache) {
  auto statement = cache.connection().prepare(
      "SELECT operation_id FROM pending_operations ORDER BY rowid");
  EXPECT_TRUE(statement.ok());
  std::string ids;
  while (statement.ok() && statement->step().value()) {
    if (!ids.empty()) ids += ",";
    ids += statement->column_text(0);
  }
  return ids;
}

inline WorkspaceCache memory_cache() {
  auto cache = open_cache_in_memory();
  EXPECT_TRUE(cache.ok()) << cache.error().message;
  return std::move(cache).value();
}

}  // namespace quillory::cache_test
