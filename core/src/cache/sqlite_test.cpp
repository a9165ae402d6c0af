/*
 * Tests the SQLite wrapper against a fresh in-memory database in each test, holding one table t
 * with a unique text key k and an integer n. Covers the error text, one statement per prepare,
 * verbatim bound values, rollback unless committed, reusing a statement through reset, and a
 * failed open.
 */
#include "cache/sqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace quillory::sqlite {
namespace {

class SqliteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from an empty database of its own.
    auto opened = Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(opened.ok()) << opened.error();
    db_ = std::move(opened).value();
    ASSERT_TRUE(db_.exec("CREATE TABLE t ( k TEXT PRIMARY KEY NOT NULL, n INTEGER );").ok());
  }

  void insert(std::string_view key) {
    // n is bound to NULL, so rows come from key text alone.
    auto statement = db_.prepare("INSERT INTO t(k, n) VALUES(?1, ?2)");
    ASSERT_TRUE(statement.ok());
    ASSERT_TRUE(statement->bind_text(1, key).ok());
    ASSERT_TRUE(statement->bind_null(2).ok());
    Status s = statement->run();
    ASSERT_TRUE(s.ok()) << s.error().message;
  }

  int64_t count() {
    auto statement = db_.prepare("SELECT COUNT(*) FROM t");
    EXPECT_TRUE(statement.ok());
    // COUNT always answers one row, so the step must report a row ready.
    EXPECT_TRUE(statement->step().value());
    return statement->column_int64(0);
  }

  Connection db_;
};

TEST_F(SqliteTest, FailuresCarryTheCachePrefixAndSqliteText) {
  auto bad = db_.prepare("SELEC 1");
  ASSERT_FALSE(bad.ok());
  // The message is the prefix plus SQLite's text, with code Internal and not retryable.
  EXPECT_EQ(bad.error(), CommandError(ErrorCode::Internal,
                                      "缓存数据库操作失败：near \"SELEC\": syntax error", false));

  insert("a");
  // The duplicate key passes prepare and fails only when run.
  auto again = db_.prepare("INSERT INTO t(k) VALUES(?1)");
  ASSERT_TRUE(again.ok());
  ASSERT_TRUE(again->bind_text(1, "a").ok());
  Status duplicate = again->run();
  ASSERT_FALSE(duplicate.ok());
  EXPECT_EQ(duplicate.error().message, "缓存数据库操作失败：UNIQUE constraint failed: t.k");

  // exec failures carry the same prefix as failures of prepared statements.
  Status batch = db_.exec("DELETE FROM nowhere;");
  ASSERT_FALSE(batch.ok());
  EXPECT_EQ(batch.error().message, "缓存数据库操作失败：no such table: nowhere");
}

TEST_F(SqliteTest, OnePreparedTextHoldsOneStatement) {
  // It is rejected before anything runs: count() still works, so the table survives, and it has no
  // rows.
  auto two = db_.prepare("DELETE FROM t; DROP TABLE t");
  ASSERT_FALSE(two.ok());
  EXPECT_EQ(two.error().code, ErrorCode::Internal);
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(db_.prepare("DELETE FROM t; ").ok());
}

TEST_F(SqliteTest, BoundTextIsStoredVerbatim) {
  // SQL-like text with an embedded NUL is stored as plain data, NUL included, because the length
  // is passed explicitly.
  const std::string tricky = std::string("x'); DROP TABLE t; --\0tail", 25);
  insert(tricky);
  auto read = db_.prepare("SELECT k, n FROM t");
  ASSERT_TRUE(read.ok());
  ASSERT_TRUE(read->step().value());
  EXPECT_EQ(read->column_text(0), tricky);
  EXPECT_EQ(read->column_type(0), ColumnType::Text);
  EXPECT_EQ(read->column_type(1), ColumnType::Null);
  EXPECT_FALSE(read->step().value());
}

TEST_F(SqliteTest, TransactionRollsBackUnlessCommitted) {
  {
    auto transaction = Transaction::begin(db_);
    ASSERT_TRUE(transaction.ok());
    EXPECT_TRUE(db_.in_transaction());
    insert("dropped");
  }
  // Leaving the scope destroyed the transaction, which rolled back the insert.
  EXPECT_FALSE(db_.in_transaction());
  EXPECT_EQ(count(), 0);

  auto transaction = Transaction::begin(db_, Transaction::Mode::Immediate);
  ASSERT_TRUE(transaction.ok());
  insert("kept");
  ASSERT_TRUE(transaction->commit().ok());
  EXPECT_FALSE(db_.in_transaction());
  EXPECT_EQ(count(), 1);
  // The transaction has already ended, so a second commit fails.
  EXPECT_FALSE(transaction->commit().ok());
}

TEST_F(SqliteTest, ResetAllowsTheNextParameters) {
  auto statement = db_.prepare("INSERT INTO t(k, n) VALUES(?1, ?2)");
  ASSERT_TRUE(statement.ok());
  for (int64_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(statement->bind_text(1, std::to_string(i)).ok());
    ASSERT_TRUE(statement->bind_int64(2, i).ok());
    ASSERT_TRUE(statement->run().ok());
    // After run the statement is done; reset makes it ready to take the next values.
    ASSERT_TRUE(statement->reset().ok());
  }
  EXPECT_EQ(count(), 3);
}

TEST(SqliteOpenTest, FailureAnswersSqliteText) {
  // No CREATE flag and a missing folder make the open fail. The error is SQLite's bare text, with
  // no prefix.
  auto opened = Connection::open("/nonexistent-folder-for-test/x.db", SQLITE_OPEN_READWRITE);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), "unable to open database file");
}

}  // namespace
}  // namespace quillory::sqlite
