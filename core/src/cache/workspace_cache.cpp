#include "cache/workspace_cache.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/file_descriptor.h"
#include "base/os_error.h"
#include "cache/pending_queue.h"
#include "json/utf8.h"
#include "storage/folder_creation.h"

namespace quillory {

static_assert(kCacheOpenFlags ==
              (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX));

namespace {

constexpr std::string_view kFolderErrorPrefix = "无法创建缓存目录：";
constexpr std::string_view kFileErrorPrefix = "无法打开缓存数据库：";
constexpr std::string_view kMemoryErrorPrefix = "无法打开内存缓存：";

constexpr const char* kSchemaTables =
    "CREATE TABLE IF NOT EXISTS cache_meta ( key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL );"
    "CREATE TABLE IF NOT EXISTS search_index ( cache_key TEXT PRIMARY KEY NOT NULL,"
    " entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, content TEXT NOT NULL,"
    " updated_at TEXT NOT NULL );"
    "CREATE TABLE IF NOT EXISTS cursors ( key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL );"
    "CREATE TABLE IF NOT EXISTS stats ( cache_key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL );"
    // workspace_id comes last so that a table made before it existed, once the column is
    // added, has the same layout as a new one.
    "CREATE TABLE IF NOT EXISTS pending_operations ( operation_id TEXT PRIMARY KEY NOT NULL,"
    " entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, expected_revision INTEGER,"
    " operation_json TEXT NOT NULL, created_at TEXT NOT NULL,"
    " workspace_id TEXT NOT NULL DEFAULT '' );";

// Rows queued before rows knew their workspace get the empty text: no workspace id is
// empty, so they are kept but never laid over or replayed into a workspace.
constexpr const char* kAddWorkspaceColumn =
    "ALTER TABLE pending_operations ADD COLUMN workspace_id TEXT NOT NULL DEFAULT ''";
// Why a row is held, kept by the replay (see cache/pending_queue.h); rows of an older file
// have none until a replay tries them.
constexpr const char* kAddHoldCode = "ALTER TABLE pending_operations ADD COLUMN hold_code TEXT";
constexpr const char* kAddHoldMessage =
    "ALTER TABLE pending_operations ADD COLUMN hold_message TEXT";

// One record's rows are looked up by the text of their entity columns (which a damaged row
// holds in another storage class); rows without them, which only another program can
// leave, are kept apart on an index of their own.
constexpr const char* kQueueIndexes =
    "CREATE INDEX IF NOT EXISTS pending_operations_record ON pending_operations("
    " workspace_id, CAST(entity_type AS TEXT), CAST(entity_id AS TEXT) );"
    "CREATE INDEX IF NOT EXISTS pending_operations_unnamed ON pending_operations( workspace_id )"
    " WHERE entity_type IS NULL OR entity_id IS NULL;";

// Every row with what the clean-up needs to group it, in the order the rows were put.
const std::string kSelectQueuedRows = "SELECT rowid, workspace_id, " +
                                      std::string(kPendingRowColumns) +
                                      " FROM pending_operations ORDER BY rowid";

constexpr std::string_view kDeleteQueuedRow = "DELETE FROM pending_operations WHERE rowid = ?1";

constexpr std::string_view kPutFormatVersion =
    "INSERT INTO cache_meta(key, value) VALUES('format_version', ?1) ON CONFLICT(key) DO UPDATE"
    " SET value = excluded.value";

constexpr const char* kClearTables =
    "DELETE FROM search_index; DELETE FROM cursors; DELETE FROM stats;";

constexpr std::string_view kUpsertSearchRow =
    "INSERT INTO search_index( cache_key, entity_type, entity_id, content, updated_at )"
    " VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(cache_key) DO UPDATE SET"
    " entity_type = excluded.entity_type, entity_id = excluded.entity_id,"
    " content = excluded.content, updated_at = excluded.updated_at";

CommandError prefixed(std::string_view prefix, std::string_view detail, ErrorCode code) {
  std::string message(prefix);
  message.append(detail);
  return CommandError::make(code, std::move(message));
}

// Why SQLite cannot be given this path, if it cannot.
std::optional<std::string_view> path_problem(const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (text.find('\0') != std::string::npos) {
    return "path contains a NUL character";
  }
  if (!json::utf8::valid(text)) {
    return "path is not valid UTF-8";
  }
  return std::nullopt;
}

// The path as SQLite takes it. With URI names on, a relative path that begins with "file:"
// would be read as a URI; "./" keeps it a plain path.
std::string sqlite_path_text(const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (text.rfind("file:", 0) == 0) {
    return "./" + text;
  }
  return text;
}

// Flushes the entries of a folder to the device. Answers 0 or an errno value.
int flush_folder(const std::filesystem::path& folder) {
  const std::string path = folder.empty() ? std::string(".") : folder.native();
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) {
    return errno;
  }
  return ::fsync(fd.get()) == 0 ? 0 : errno;
}

// Makes the database file before SQLite does, so that it is born 0600 (SQLite would make it
// 0644), and takes group and other access away from an existing one. SQLite gives its
// journal files the mode of the database file. Answers 0 or an errno value.
int prepare_private_file(const std::filesystem::path& path) {
  if (FileDescriptor made(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600)); made.valid()) {
    made.reset();
    // A new file's name is kept only once its folder is flushed; SQLite flushes the
    // file's content, not the folder.
    return flush_folder(path.parent_path());
  }
  if (errno != EEXIST) {
    return errno;
  }
  // Found in place: an earlier opening may have made it and failed to flush its folder.
  if (int err = flush_folder(path.parent_path()); err != 0) {
    return err;
  }
  const FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd.valid()) {
    return errno;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    return errno;
  }
  if (S_ISREG(st.st_mode) && (st.st_mode & 0077) != 0 && ::fchmod(fd.get(), st.st_mode & 0700) != 0) {
    return errno;
  }
  return 0;
}

// Connection settings shared by both openings. Answers SQLite's text on failure.
Result<sqlite::Connection, std::string> open_connection(const std::string& name) {
  auto opened = sqlite::Connection::open(name, kCacheOpenFlags);
  if (!opened) {
    return std::move(opened).error();
  }
  sqlite::Connection connection = std::move(opened).value();
  if (sqlite3_extended_result_codes(connection.handle(), 1) != SQLITE_OK ||
      sqlite3_busy_timeout(connection.handle(), kCacheBusyTimeoutMs) != SQLITE_OK) {
    return connection.error_text();
  }
  return connection;
}

// Of each record's queued rows only the last inserted is kept, and every row that is held:
// one that cannot be read may be a later release's write, and one a replay could not land
// waits for the person; a newer row of the record waits behind either rather than replace
// it. A record whose last row is a delete that removes a file keeps all its rows: that row
// is put beside the record's rows before its tombstone is tried, and a crash before a
// refusal took it out again must not cost the rows it was put beside.
Status drop_older_queued_rows(sqlite::Connection& connection) {
  struct Seen {
    int64_t rowid = 0;
    std::optional<std::tuple<std::string, std::string, std::string>> group;
    bool droppable = false;
    bool written_ahead = false;
  };
  std::vector<Seen> rows;
  {
    auto select = connection.prepare(kSelectQueuedRows);
    if (!select) return std::move(select).error();
    while (true) {
      auto stepped = select->step();
      if (!stepped) return std::move(stepped).error();
      if (!*stepped) break;
      const PendingOperationRow row = pending_row_at(*select, 2);
      Result<QueuedWorkspaceOperation> operation = decode_pending_operation(row);
      Seen seen;
      seen.rowid = select->column_int64(0);
      if (!row.unnamed) {
        seen.group.emplace(select->column_text(1), row.entity_type, row.entity_id);
      }
      seen.droppable = operation.ok() && !row.hold;
      seen.written_ahead = operation.ok() && removes_a_file(*operation);
      rows.push_back(std::move(seen));
    }
  }
  std::map<std::tuple<std::string, std::string, std::string>, size_t> last;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].group) last[*rows[i].group] = i;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const Seen& seen = rows[i];
    if (!seen.group || !seen.droppable) continue;
    const size_t newest = last.at(*seen.group);
    if (newest == i || rows[newest].written_ahead) continue;
    auto remove = connection.prepare(kDeleteQueuedRow);
    if (!remove) return std::move(remove).error();
    if (Status s = remove->bind_int64(1, seen.rowid); !s) return s;
    if (Status s = remove->run(); !s) return s;
  }
  return {};
}

// The names of the queue table's columns.
Result<std::set<std::string>> queue_columns(sqlite::Connection& connection) {
  auto info = connection.prepare("SELECT name FROM pragma_table_info('pending_operations')");
  if (!info) {
    return std::move(info).error();
  }
  std::set<std::string> names;
  while (true) {
    auto row = info->step();
    if (!row) {
      return std::move(row).error();
    }
    if (!*row) {
      return names;
    }
    names.insert(info->column_text(0));
  }
}

Result<WorkspaceCache> finish_opening(sqlite::Connection connection) {
  WorkspaceCache cache(std::move(connection));
  Status schema = init_cache_schema(cache);
  if (!schema) {
    return std::move(schema).error();
  }
  return cache;
}

}  // namespace

Result<WorkspaceCache> open_cache_file(const std::filesystem::path& path) {
  if (auto problem = path_problem(path)) {
    return prefixed(kFileErrorPrefix, *problem, ErrorCode::WorkspaceUnavailable);
  }
  std::filesystem::path parent = path.parent_path();
  if (!parent.empty()) {
    // Private to the user; each folder made is flushed into the one it is in, so that the
    // queue kept below it survives a power cut.
    if (FsStatus made = make_folder_all(default_file_system(), parent.native(), 0700);
        !made.ok()) {
      return prefixed(kFolderErrorPrefix, made.error().text(), ErrorCode::WorkspaceUnavailable);
    }
  }
  if (int err = prepare_private_file(path); err != 0) {
    return prefixed(kFileErrorPrefix, os_error_text(err), ErrorCode::WorkspaceUnavailable);
  }
  auto connection = open_connection(sqlite_path_text(path));
  if (!connection) {
    return prefixed(kFileErrorPrefix, connection.error(), ErrorCode::WorkspaceUnavailable);
  }
  // The queue holds writes the page was told are kept on this machine.
  if (Status durable = sqlite::make_commits_durable(*connection); !durable) {
    return std::move(durable).error();
  }
  return finish_opening(std::move(connection).value());
}

Result<WorkspaceCache> open_cache_in_memory() {
  auto connection = open_connection(":memory:");
  if (!connection) {
    return prefixed(kMemoryErrorPrefix, connection.error(), ErrorCode::Internal);
  }
  return finish_opening(std::move(connection).value());
}

Status init_cache_schema(WorkspaceCache& cache) {
  sqlite::Connection& db = cache.connection();
  // Has no effect inside a transaction, so it goes first.
  if (Status s = db.exec("PRAGMA foreign_keys = ON;"); !s) {
    return s;
  }
  // One write transaction, taken at once: another connection opening the same file cannot
  // slip its own column change between our check and our change.
  auto transaction = sqlite::Transaction::begin(db, sqlite::Transaction::Mode::Immediate);
  if (!transaction) {
    return std::move(transaction).error();
  }
  if (Status s = db.exec(kSchemaTables); !s) {
    return s;
  }
  auto columns = queue_columns(db);
  if (!columns) {
    return std::move(columns).error();
  }
  if (!columns->contains("workspace_id")) {
    if (Status s = db.exec(kAddWorkspaceColumn); !s) {
      return s;
    }
  }
  for (auto [name, add] : {std::pair{"hold_code", kAddHoldCode}, {"hold_message", kAddHoldMessage}}) {
    if (columns->contains(name)) continue;
    if (Status s = db.exec(add); !s) {
      return s;
    }
  }
  if (Status s = db.exec(kQueueIndexes); !s) {
    return s;
  }
  if (Status s = drop_older_queued_rows(db); !s) {
    return s;
  }
  auto put_version = db.prepare(kPutFormatVersion);
  if (!put_version) {
    return std::move(put_version).error();
  }
  if (Status s = put_version->bind_text(1, kCacheFormatVersion); !s) {
    return s;
  }
  if (Status s = put_version->run(); !s) {
    return s;
  }
  return transaction->commit();
}

Status clear_cache_tables(WorkspaceCache& cache) {
  auto transaction = sqlite::Transaction::begin(cache.connection());
  if (!transaction) {
    return std::move(transaction).error();
  }
  if (Status s = cache.connection().exec(kClearTables); !s) {
    return s;
  }
  return transaction->commit();
}

namespace {

Status bind_search_row(sqlite::Statement& statement, const SearchIndexRow& row) {
  const std::string_view values[] = {row.cache_key, row.entity_type, row.entity_id, row.content,
                                     row.updated_at};
  for (int i = 0; i < 5; ++i) {
    if (Status s = statement.bind_text(i + 1, values[i]); !s) {
      return s;
    }
  }
  return {};
}

}  // namespace

Status upsert_search_index(WorkspaceCache& cache, const SearchIndexRow& row) {
  auto statement = cache.connection().prepare(kUpsertSearchRow);
  if (!statement) {
    return std::move(statement).error();
  }
  if (Status s = bind_search_row(*statement, row); !s) {
    return s;
  }
  return statement->run();
}

Status rebuild_search_index(WorkspaceCache& cache, std::span<const EntityDocument> documents) {
  auto transaction = sqlite::Transaction::begin(cache.connection());
  if (!transaction) {
    return std::move(transaction).error();
  }
  if (Status s = cache.connection().exec(kClearTables); !s) {
    return s;
  }
  auto statement = cache.connection().prepare(kUpsertSearchRow);
  if (!statement) {
    return std::move(statement).error();
  }
  for (const EntityDocument& document : documents) {
    if (Status s = bind_search_row(*statement, search_index_row(document)); !s) {
      return s;
    }
    if (Status s = statement->run(); !s) {
      return s;
    }
    if (Status s = statement->reset(); !s) {
      return s;
    }
  }
  return transaction->commit();
}

Status write_search_rows(WorkspaceCache& cache, std::span<const SearchIndexRow> rows,
                         bool clear_first) {
  auto transaction = sqlite::Transaction::begin(cache.connection());
  if (!transaction) {
    return std::move(transaction).error();
  }
  if (clear_first) {
    if (Status s = cache.connection().exec(kClearTables); !s) {
      return s;
    }
  }
  auto statement = cache.connection().prepare(kUpsertSearchRow);
  if (!statement) {
    return std::move(statement).error();
  }
  for (const SearchIndexRow& row : rows) {
    if (Status s = bind_search_row(*statement, row); !s) {
      return s;
    }
    if (Status s = statement->run(); !s) {
      return s;
    }
    if (Status s = statement->reset(); !s) {
      return s;
    }
  }
  return transaction->commit();
}

}  // namespace quillory
