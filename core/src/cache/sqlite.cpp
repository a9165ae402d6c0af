/*
 * Wraps SQLite's connection, prepared-statement and transaction handles as move-only owners, and
 * turns each failing result code into one CommandError built from the cache prefix and SQLite's
 * message. A Connection prepares Statements, which keep its raw handle only to read error text, so
 * the Connection must outlive them. A Transaction keeps a pointer to its Connection and rolls back
 * when destroyed unless commit succeeded. make_commits_durable checks that the journal mode took
 * effect before it raises synchronous.
 */
#include "cache/sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace quillory::sqlite {

// The prefix comes first, then SQLite's text unchanged, and the error is filed as internal.
CommandError cache_error(std::string_view detail) {
  std::string message(kCacheErrorPrefix);
  message.append(detail);
  return CommandError::internal(std::move(message));
}

namespace {

// The connection's own message is more specific. The generic text for the code is used only when
// there is no handle at all.
std::string db_error_text(sqlite3* db, int rc) {
  if (db != nullptr) {
    return sqlite3_errmsg(db);
  }
  return sqlite3_errstr(rc);
}

// Accepts spaces, tabs, newlines and semicolons. So "DELETE FROM t; " counts as one statement,
// while "DELETE FROM t; DROP TABLE t" does not.
bool only_blanks_left(const char* tail, const char* end) {
  for (const char* p = tail; p < end; ++p) {
    if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r' && *p != ';') {
      return false;
    }
  }
  return true;
}

}  // namespace

// ---- Connection ----

Result<Connection, std::string> Connection::open(const std::string& filename, int flags) {
  // sqlite3_open_v2 can return a handle even when it fails. Its message is read first and the
  // handle is closed after that.
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(filename.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string text = db_error_text(db, rc);
    sqlite3_close_v2(db);
    return text;
  }
  return Connection(db);
}

// The source is left null, so its destructor closes nothing.
Connection::Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    // The handle this object held is closed before it takes the other's, so no handle leaks.
    close();
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Connection::~Connection() { close(); }

void Connection::close() {
  if (db_ != nullptr) {
    // v2 defers the close until stray statements are finalised instead of failing.
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

Status Connection::exec(const char* sql) {
  char* message = nullptr;
  // Runs each statement in turn and stops at the first error. The message is allocated by SQLite
  // and must be freed with sqlite3_free.
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string text = message != nullptr ? std::string(message) : db_error_text(db_, rc);
    sqlite3_free(message);
    return cache_error(text);
  }
  return {};
}

Status make_commits_durable(Connection& connection) {
  {
    // journal_mode answers the mode it ended in; any other than the one asked for (another
    // connection holding the file in WAL mode, say) leaves the promise unkept.
    auto journal = connection.prepare("PRAGMA journal_mode = DELETE");
    if (!journal) return std::move(journal).error();
    auto row = journal->step();
    if (!row) return std::move(row).error();
    std::string mode = *row ? journal->column_text(0) : std::string();
    if (mode != "delete") return cache_error("journal_mode = " + mode);
  }
  return connection.exec("PRAGMA synchronous = EXTRA;");
}

Result<Statement> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  // The length is passed explicitly, so sql needs no terminating NUL. tail is set to just past the
  // first statement.
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
  if (rc != SQLITE_OK) {
    return cache_error(db_error_text(db_, rc));
  }
  // The handle is wrapped before the checks below, so every early return finalizes it.
  Statement statement(db_, stmt);
  // Text holding only whitespace or comments prepares without error but produces no statement.
  if (stmt == nullptr) {
    return cache_error("empty statement");
  }
  // A second statement would be ignored silently; one prepared text holds exactly one.
  if (tail != nullptr && !only_blanks_left(tail, sql.data() + sql.size())) {
    return cache_error("more than one statement in one prepared text");
  }
  return statement;
}

bool Connection::in_transaction() const {
  // Autocommit is off only while a BEGIN is open. A closed connection counts as having no
  // transaction.
  return db_ != nullptr && sqlite3_get_autocommit(db_) == 0;
}

int64_t Connection::changes() const { return sqlite3_changes64(db_); }

// SQLITE_MISUSE is used only when there is no handle to ask.
std::string Connection::error_text() const { return db_error_text(db_, SQLITE_MISUSE); }

// ---- Statement ----

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // The statement this object held is finalized before it takes the other's.
    sqlite3_finalize(stmt_);
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Status Statement::check(int rc) const {
  if (rc == SQLITE_OK) {
    return {};
  }
  return cache_error(db_error_text(db_, rc));
}

Status Statement::bind_text(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so value may go away after the call. The
  // explicit size keeps any embedded NULs.
  return check(sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8));
}

Status Statement::bind_int64(int index, int64_t value) {
  return check(sqlite3_bind_int64(stmt_, index, value));
}

Status Statement::bind_null(int index) { return check(sqlite3_bind_null(stmt_, index)); }

// Any code other than ROW or DONE, such as a constraint failure, becomes an error.
Result<bool> Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) {
    return true;
  }
  if (rc == SQLITE_DONE) {
    return false;
  }
  return cache_error(db_error_text(db_, rc));
}

// Any rows the statement answers are stepped past and ignored.
Status Statement::run() {
  while (true) {
    auto row = step();
    if (!row) {
      return std::move(row).error();
    }
    if (!*row) {
      return {};
    }
  }
}

Status Statement::reset() {
  // The bindings are cleared even if reset reports the previous step's failure, and that failure
  // is what gets returned.
  int rc = sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  return check(rc);
}

ColumnType Statement::column_type(int index) const {
  return static_cast<ColumnType>(sqlite3_column_type(stmt_, index));
}

// The length is read after the text, because the text call may convert the value. A NULL column
// gives "", so use column_type to tell NULL apart from empty text.
std::string Statement::column_text(int index) const {
  const unsigned char* text = sqlite3_column_text(stmt_, index);
  int size = sqlite3_column_bytes(stmt_, index);
  if (text == nullptr) {
    return {};
  }
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

int64_t Statement::column_int64(int index) const { return sqlite3_column_int64(stmt_, index); }

std::string Statement::column_name(int index) const {
  const char* name = sqlite3_column_name(stmt_, index);
  return name != nullptr ? std::string(name) : std::string();
}

// ---- Transaction ----

Result<Transaction> Transaction::begin(Connection& connection, Mode mode) {
  // IMMEDIATE takes the write lock at once; DEFERRED waits until the first write.
  Status begun = connection.exec(mode == Mode::Immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
  if (!begun) {
    return std::move(begun).error();
  }
  return Transaction(&connection);
}

Transaction::Transaction(Transaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)) {}

Transaction::~Transaction() { rollback(); }

Status Transaction::commit() {
  if (connection_ == nullptr) {
    return cache_error("transaction already ended");
  }
  // A failed COMMIT may leave the transaction open. Rolling back ends it and clears connection_,
  // so a later commit answers "transaction already ended".
  Status committed = connection_->exec("COMMIT");
  if (!committed) {
    rollback();
    return committed;
  }
  connection_ = nullptr;
  return {};
}

void Transaction::rollback() {
  // SQLite may already have ended the transaction after some errors; the check avoids a ROLLBACK
  // with none open. Its result is ignored.
  if (connection_ != nullptr && connection_->in_transaction()) {
    (void)connection_->exec("ROLLBACK");
  }
  connection_ = nullptr;
}

}  // namespace quillory::sqlite
