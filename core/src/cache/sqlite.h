#pragma once

// A thin owner of SQLite handles. Every failure comes back as the cache's one error value,
// "缓存数据库操作失败：" followed by SQLite's own text, so callers never look at result codes.
// Values reach statements only through bound parameters.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quillory::sqlite {

inline constexpr std::string_view kCacheErrorPrefix = "缓存数据库操作失败：";

// code internal, not retryable.
CommandError cache_error(std::string_view detail);

class Statement;

class Connection {
 public:
  // Opens `filename` with the given sqlite3_open_v2 flags. The error is SQLite's text.
  static Result<Connection, std::string> open(const std::string& filename, int flags);

  Connection() = default;
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  bool is_open() const { return db_ != nullptr; }
  sqlite3* handle() const { return db_; }

  // Runs a batch of statements without parameters, one after another.
  Status exec(const char* sql);
  Result<Statement> prepare(std::string_view sql);
  // Whether a transaction is open on this connection.
  bool in_transaction() const;
  // How many rows the last INSERT, UPDATE or DELETE changed.
  int64_t changes() const;
  // The text of the connection's latest failure.
  std::string error_text() const;

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  void close();
  sqlite3* db_ = nullptr;
};

// Makes a commit on a database file durable before it returns: the rollback journal is kept
// ("journal_mode = DELETE") and synchronous is EXTRA, so that the journal's deletion, the
// moment a transaction commits, is flushed to the device with its folder. Otherwise a
// commit that was answered can roll back after a power cut. Set at every opening: neither
// setting may be left to how the library was built.
Status make_commits_durable(Connection& connection);

// Column storage classes, as SQLite reports them.
enum class ColumnType : int { Integer = 1, Float = 2, Text = 3, Blob = 4, Null = 5 };

class Statement {
 public:
  Statement() = default;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Parameters are numbered from 1.
  Status bind_text(int index, std::string_view value);
  Status bind_int64(int index, int64_t value);
  Status bind_null(int index);

  // True when a row is ready to be read, false when the statement has finished.
  Result<bool> step();
  // Steps to the end, for statements that answer no rows.
  Status run();
  // Makes the statement ready for the next set of parameters.
  Status reset();

  // Columns are numbered from 0 and valid while a row is ready.
  ColumnType column_type(int index) const;
  std::string column_text(int index) const;
  int64_t column_int64(int index) const;
  std::string column_name(int index) const;

 private:
  friend class Connection;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Status check(int rc) const;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

// A transaction that rolls back unless committed.
class Transaction {
 public:
  enum class Mode { Deferred, Immediate };

  static Result<Transaction> begin(Connection& connection, Mode mode = Mode::Deferred);

  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  Status commit();

 private:
  explicit Transaction(Connection* connection) : connection_(connection) {}
  void rollback();
  Connection* connection_ = nullptr;
};

}  // namespace quillory::sqlite
