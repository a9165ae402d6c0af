#include "cache/workspace_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>

#include "cache/test_support.h"

namespace quillory {
namespace {

using namespace cache_test;

// Lists the table names in name order joined by commas, so the whole schema is checked by one
// string comparison.
std::string table_names(WorkspaceCache& cache) {
  auto statement = cache.connection().prepare(
      "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'table'"
      " ORDER BY name)");
  EXPECT_TRUE(statement.ok());
  EXPECT_TRUE(statement->step().value());
  return statement->column_text(0);
}

// Dumps every search_index row in cache_key order, so two dumps are equal only when the rows,
// their columns and their order all match.
std::string search_rows(WorkspaceCache& cache) {
  auto statement = cache.connection().prepare(
      "SELECT cache_key, entity_type, entity_id, content, updated_at FROM search_index"
      " ORDER BY cache_key");
  EXPECT_TRUE(statement.ok());
  std::string out;
  while (statement->step().value()) {
    // Columns 0 to 3 are each followed by "|" and column 4 ends the line, so one row reads like
    // "person/<id>|person|<id>|Bea|<time>\n".
    for (int i = 0; i < 5; ++i) out += statement->column_text(i) + (i < 4 ? "|" : "\n");
  }
  return out;
}

// A person document whose only field is "name"; the expected dumps below show that its name
// becomes the row's content and "person/" plus its id becomes the key.
EntityDocument document(std::string_view id, std::string name) {
  EntityDocument d;
  d.envelope = envelope("person", id, 1);
  d.fields = {{"name", json::Value(std::move(name))}};
  return d;
}

class WorkspaceCacheFileTest : public TempFolder {};

TEST_F(WorkspaceCacheFileTest, OpeningMakesPrivateFoldersFileAndSchema) {
  // The file sits two missing folders below the root, so both folders must be created and each is
  // checked for 0700.
  const auto path = root_ / "data" / "app" / std::string(kCacheFileName);
  auto cache = open_cache_file(path);
  ASSERT_TRUE(cache.ok()) << cache.error().message;
  EXPECT_EQ(mode_of(root_ / "data"), 0700u);
  EXPECT_EQ(mode_of(root_ / "data" / "app"), 0700u);
  EXPECT_EQ(mode_of(path), 0600u);
  EXPECT_EQ(table_names(*cache), "cache_meta,cursors,pending_operations,search_index,stats");
  EXPECT_EQ(query_text(*cache, "SELECT group_concat(key || '=' || value) FROM cache_meta"),
            "format_version=1");
  EXPECT_EQ(query_text(*cache, "PRAGMA busy_timeout"), "5000");
  EXPECT_EQ(query_text(*cache, "PRAGMA foreign_keys"), "1");

  // A write makes a journal beside the file; it must be as private as the file.
  exec(*cache, "PRAGMA journal_mode = WAL; INSERT INTO cursors VALUES('k', 'v');");
  EXPECT_EQ(mode_of(path.string() + "-wal"), 0600u);
}

TEST_F(WorkspaceCacheFileTest, AnExistingFileLosesGroupAndOtherAccess) {
  const auto path = root_ / std::string(kCacheFileName);
  // The file is created 0644 and then set with fchmod because the creation mode is masked by the
  // umask; opening has to narrow the mode of a file that already exists, not only choose the mode
  // of a new one.
  int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::fchmod(fd, 0644), 0);
  ::close(fd);
  ASSERT_TRUE(open_cache_file(path).ok());
  EXPECT_EQ(mode_of(path), 0600u);
}

TEST_F(WorkspaceCacheFileTest, OpeningFailuresUseTheirMessages) {
  std::ofstream(root_ / "plain") << "x";
  std::filesystem::create_directory(root_ / "folder");
  std::ofstream(root_ / "junk.sqlite3") << std::string(4096, 'j');
  struct Case {
    std::filesystem::path path;
    CommandError error;
  };
  // Each case fails at a different step. A path through a plain file fails while making folders. A
  // folder fails when opened. A name that is not UTF-8 is refused before anything is made. A file
  // of junk bytes opens but fails in the schema step, so it gets the internal cache error instead
  // of workspace_unavailable.
  const Case cases[] = {
      {root_ / "plain" / "sub" / "c.sqlite3",
       CommandError(ErrorCode::WorkspaceUnavailable,
                    "无法创建缓存目录：Not a directory (os error 20)", true)},
      {root_ / "folder",
       CommandError(ErrorCode::WorkspaceUnavailable,
                    "无法打开缓存数据库：Is a directory (os error 21)", true)},
      {root_ / "bad\xff.sqlite3",
       CommandError(ErrorCode::WorkspaceUnavailable,
                    "无法打开缓存数据库：path is not valid UTF-8", true)},
      {root_ / "junk.sqlite3",
       CommandError(ErrorCode::Internal, "缓存数据库操作失败：file is not a database", false)},
  };
  for (const Case& c : cases) {
    auto cache = open_cache_file(c.path);
    ASSERT_FALSE(cache.ok()) << c.path;
    EXPECT_EQ(cache.error(), c.error) << c.path;
  }
  // Checks that the name that is not UTF-8 was refused before any file was made on disk.
  EXPECT_FALSE(std::filesystem::exists(root_ / "bad\xff.sqlite3"));
}

TEST_F(WorkspaceCacheFileTest, ReopeningKeepsOnlyTheNewestRowOfEachRecordPerWorkspace) {
  const auto path = root_ / std::string(kCacheFileName);
  {
    auto cache = open_cache_file(path);
    ASSERT_TRUE(cache.ok());
    const std::string readable = readable_json();
    // op1 and op2 are the same record in workspace A, op3 is that record in workspace B, and op4
    // is another record in workspace A.
    insert_raw_row(*cache, kWorkspaceA, "op1", kPersonId, "2024-01-01T00:00:00+00:00", readable);
    insert_raw_row(*cache, kWorkspaceA, "op2", kPersonId, "2023-01-01T00:00:00+00:00", readable);
    insert_raw_row(*cache, kWorkspaceB, "op3", kPersonId, "2024-01-01T00:00:00+00:00", readable);
    insert_raw_row(*cache, kWorkspaceA, "op4", kOtherId, "2024-01-01T00:00:00+00:00", readable);
  }
  // The second opening runs the schema step again, and that step does the trimming.
  auto cache = open_cache_file(path);
  ASSERT_TRUE(cache.ok());
  // op2 was inserted last, so it wins over op1 whatever its time; op3 is another
  // workspace's row of the same record and stays.
  EXPECT_EQ(all_operation_ids(*cache), "op2,op3,op4");
}

// A row that cannot be read may be a later release's write: a newer row of its record
// waits behind it and does not replace it.
TEST_F(WorkspaceCacheFileTest, ReopeningKeepsARowItCannotReadBesideTheNewerRowOfItsRecord) {
  const auto path = root_ / std::string(kCacheFileName);
  {
    auto cache = open_cache_file(path);
    ASSERT_TRUE(cache.ok());
    insert_raw_row(*cache, kWorkspaceA, "later", kPersonId, "2024-01-01T00:00:00+00:00",
                   R"({"operation":"write_something_new"})");
    insert_raw_row(*cache, kWorkspaceA, "old", kPersonId, "2024-01-02T00:00:00+00:00",
                   readable_json());
    // Its text decodes, but a column holds another storage class: unreadable too.
    insert_raw_row(*cache, kWorkspaceA, "damaged", kPersonId, "2024-01-02T12:00:00+00:00",
                   readable_json());
    exec(*cache, "UPDATE pending_operations SET expected_revision = 'r1'"
                 " WHERE operation_id = 'damaged'");
    insert_raw_row(*cache, kWorkspaceA, "new", kPersonId, "2024-01-03T00:00:00+00:00",
                   readable_json());
  }
  auto cache = open_cache_file(path);
  ASSERT_TRUE(cache.ok());
  // "old" is the only row dropped, because "new" supersedes it; "later" and "damaged" cannot be
  // read, so they stay beside "new".
  EXPECT_EQ(all_operation_ids(*cache), "later,damaged,new");
}

TEST_F(WorkspaceCacheFileTest, AnOlderQueueTableGainsTheWorkspaceColumnWithoutLosingRows) {
  const auto path = root_ / std::string(kCacheFileName);
  {
    // A bare connection makes the queue table as it was before the workspace_id column existed, so
    // the opening below must migrate it.
    auto raw = sqlite::Connection::open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(raw.ok());
    ASSERT_TRUE(raw->exec(
        "CREATE TABLE pending_operations ( operation_id TEXT PRIMARY KEY NOT NULL,"
        " entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, expected_revision INTEGER,"
        " operation_json TEXT NOT NULL, created_at TEXT NOT NULL );"
        "INSERT INTO pending_operations VALUES('old1', 'person', 'a', 4, '{}', 't1');"
        "INSERT INTO pending_operations VALUES('old2', 'person', 'b', NULL, '{}', 't2');")
                    .ok());
  }
  // The second pass finds the column already present and must neither fail nor change any row.
  for (int opening = 0; opening < 2; ++opening) {
    auto cache = open_cache_file(path);
    ASSERT_TRUE(cache.ok()) << cache.error().message;
    EXPECT_EQ(all_operation_ids(*cache), "old1,old2");
    // Migrated rows get an empty workspace id, and the integer expected_revision of old1 comes
    // through unchanged as "4".
    EXPECT_EQ(query_text(*cache, "SELECT COUNT(*) FROM pending_operations WHERE workspace_id = ''"),
              "2");
    EXPECT_EQ(query_text(*cache, "SELECT expected_revision FROM pending_operations"
                                 " WHERE operation_id = 'old1'"),
              "4");
  }
}

// Two in-memory caches share nothing: a row written to the first never shows in the second.
TEST(WorkspaceCacheMemoryTest, EachInMemoryCacheIsPrivate) {
  WorkspaceCache first = memory_cache();
  WorkspaceCache second = memory_cache();
  EXPECT_EQ(table_names(first), "cache_meta,cursors,pending_operations,search_index,stats");
  insert_raw_row(first, kWorkspaceA, "op1", kPersonId, "t");
  EXPECT_EQ(all_operation_ids(first), "op1");
  EXPECT_EQ(all_operation_ids(second), "");
}

TEST(WorkspaceCacheMemoryTest, ClearingEmptiesTheDerivedTablesOnly) {
  WorkspaceCache cache = memory_cache();
  ASSERT_TRUE(upsert_search_index(cache, search_index_row(document(kPersonId, "Ada"))).ok());
  exec(cache, "INSERT INTO cursors VALUES('c', 'v'); INSERT INTO stats VALUES('s', 'v');");
  insert_raw_row(cache, kWorkspaceA, "op1", kPersonId, "t");
  ASSERT_TRUE(clear_cache_tables(cache).ok());
  // The three derived tables sum to zero rows, while the queued row and the single meta row, the
  // format version, remain.
  EXPECT_EQ(query_text(cache, "SELECT (SELECT COUNT(*) FROM search_index) + (SELECT COUNT(*)"
                              " FROM cursors) + (SELECT COUNT(*) FROM stats)"),
            "0");
  EXPECT_EQ(all_operation_ids(cache), "op1");
  EXPECT_EQ(query_text(cache, "SELECT COUNT(*) FROM cache_meta"), "1");
}

TEST(WorkspaceCacheMemoryTest, UpsertReplacesTheRowOfTheSameKey) {
  WorkspaceCache cache = memory_cache();
  ASSERT_TRUE(upsert_search_index(cache, search_index_row(document(kPersonId, "Ada"))).ok());
  ASSERT_TRUE(upsert_search_index(cache, search_index_row(document(kPersonId, "Bea"))).ok());
  // Both documents have the same id and so the same cache_key; the second upsert replaces the
  // first row, leaving only "Bea".
  EXPECT_EQ(search_rows(cache),
            "person/0f8fad5b-d9cb-469f-a165-70867728950e|person|"
            "0f8fad5b-d9cb-469f-a165-70867728950e|Bea|2024-05-01T08:30:00+00:00\n");
}

TEST(WorkspaceCacheMemoryTest, RebuildReplacesTheIndexOrNothing) {
  WorkspaceCache cache = memory_cache();
  const std::vector<EntityDocument> before = {document(kPersonId, "Old")};
  ASSERT_TRUE(rebuild_search_index(cache, before).ok());
  const std::string old_rows = search_rows(cache);

  const std::vector<EntityDocument> after = {document(kOtherId, "New"),
                                             document(kWriter, "Third")};
  ASSERT_TRUE(rebuild_search_index(cache, after).ok());
  // "Old" is gone, which shows the rebuild replaced the index instead of adding to it.
  EXPECT_EQ(search_rows(cache),
            "person/3d813cbb-47fb-42ba-91df-831e1593ac29|person|"
            "3d813cbb-47fb-42ba-91df-831e1593ac29|New|2024-05-01T08:30:00+00:00\n"
            "person/7c9e6679-7425-40de-944b-e07fc1f90ae7|person|"
            "7c9e6679-7425-40de-944b-e07fc1f90ae7|Third|2024-05-01T08:30:00+00:00\n");

  // A failure on the second row must leave the earlier index whole, not half replaced.
  ASSERT_TRUE(rebuild_search_index(cache, before).ok());
  // The trigger refuses "Third", the second row of `after`, so "New" is already inserted inside
  // the transaction when the failure comes.
  exec(cache,
       "CREATE TRIGGER refuse BEFORE INSERT ON search_index WHEN NEW.content = 'Third'"
       " BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
  Status failed = rebuild_search_index(cache, after);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(),
            CommandError(ErrorCode::Internal, "缓存数据库操作失败：refused by test", false));
  EXPECT_EQ(search_rows(cache), old_rows);
  // The failed rebuild rolled back instead of leaving a transaction open for the next caller of
  // the connection.
  EXPECT_FALSE(cache.connection().in_transaction());
}

TEST(WorkspaceCacheMemoryTest, SlicesOfRowsBuildTheIndexAndAFailedSliceLeavesNothingOfItself) {
  WorkspaceCache cache = memory_cache();
  ASSERT_TRUE(rebuild_search_index(cache, std::vector<EntityDocument>{document(kPersonId, "Old")})
                  .ok());
  exec(cache, "INSERT INTO cursors VALUES('c', 'v'); INSERT INTO stats VALUES('s', 'v');");
  insert_raw_row(cache, kWorkspaceA, "op1", kPersonId, "t");

  // The first slice starts the index afresh; the next ones add to it.
  const std::vector<SearchIndexRow> first = {search_index_row(document(kOtherId, "New"))};
  const std::vector<SearchIndexRow> second = {search_index_row(document(kWriter, "Third"))};
  // With clear_first the cursors, the stats and the "Old" row are emptied in the same transaction,
  // while the queued op1 stays.
  ASSERT_TRUE(write_search_rows(cache, first, true).ok());
  EXPECT_EQ(query_text(cache, "SELECT (SELECT COUNT(*) FROM cursors) + (SELECT COUNT(*) FROM stats)"),
            "0");
  EXPECT_EQ(all_operation_ids(cache), "op1");
  ASSERT_TRUE(write_search_rows(cache, second, false).ok());
  const std::string built = search_rows(cache);
  EXPECT_EQ(built,
            "person/3d813cbb-47fb-42ba-91df-831e1593ac29|person|"
            "3d813cbb-47fb-42ba-91df-831e1593ac29|New|2024-05-01T08:30:00+00:00\n"
            "person/7c9e6679-7425-40de-944b-e07fc1f90ae7|person|"
            "7c9e6679-7425-40de-944b-e07fc1f90ae7|Third|2024-05-01T08:30:00+00:00\n");

  exec(cache,
       "CREATE TRIGGER refuse BEFORE INSERT ON search_index WHEN NEW.content = 'Refused'"
       " BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
  const std::vector<SearchIndexRow> refused = {search_index_row(document(kPersonId, "Fine")),
                                               search_index_row(document(kOtherId, "Refused"))};
  // Both modes fail on the second row after "Fine" was written; with clear_first the clearing is
  // rolled back as well, so the built index survives unchanged.
  for (bool clear_first : {false, true}) {
    SCOPED_TRACE(clear_first);
    Status failed = write_search_rows(cache, refused, clear_first);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(),
              CommandError(ErrorCode::Internal, "缓存数据库操作失败：refused by test", false));
    EXPECT_EQ(search_rows(cache), built);
    EXPECT_FALSE(cache.connection().in_transaction());
  }
}

}  // namespace
}  // namespace quillory
