/*
 * Reads, writes and carries over the remembered workspace choice. load_workspace_selection must
 * run first, because it stores the selection file's path in the state, and
 * save_workspace_selection writes only to that stored path. A save before any load therefore
 * changes memory alone. migrate_legacy_selection does nothing once a choice exists and hands any
 * path it finds to save_workspace_selection. Each failure returns a text whose prefix names the
 * step that failed.
 */
#include "features/workspace/workspace_selection.h"

#include <sqlite3.h>

#include <optional>
#include <utility>

#include "cache/sqlite.h"
#include "features/workspace/shell_files.h"
#include "json/reader.h"
#include "json/writer.h"
#include "records/text_case.h"
#include "state/app_state.h"
#include "storage/folder_creation.h"

namespace quillory {

namespace {

// Takes the lowest id whose path is neither NULL nor empty after TRIM. SQLite's one-argument TRIM
// strips spaces only, so a path made of a single tab still counts.
constexpr const char* kLegacyQuery =
    "SELECT workspace_path\n"
    "                 FROM workspace_state\n"
    "                 WHERE workspace_path IS NOT NULL AND TRIM(workspace_path) <> ''\n"
    "                 ORDER BY id\n"
    "                 LIMIT 1";

// Anything but an object with a string member path selects nothing, and so does a blank string. A
// usable path is returned untrimmed, so "  /w\t" stays as written.
std::optional<std::filesystem::path> selection_of(const json::Value& document) {
  const json::Value* path = document.is_object() ? document.find("path") : nullptr;
  if (path == nullptr || !path->is_string()) return std::nullopt;
  if (trim_white_space(path->as_string()).empty()) return std::nullopt;
  return std::filesystem::path(path->as_string());
}

// The database layer's own text, without the cache's prefix.
std::string database_text(const CommandError& error) {
  std::string_view message = error.message;
  // Drops the cache layer's prefix so callers see texts such as "no such table: workspace_state"
  // as the database gave them.
  if (message.substr(0, sqlite::kCacheErrorPrefix.size()) == sqlite::kCacheErrorPrefix) {
    message.remove_prefix(sqlite::kCacheErrorPrefix.size());
  }
  return std::string(message);
}

std::string_view storage_class_name(sqlite::ColumnType type) {
  switch (type) {
    case sqlite::ColumnType::Integer:
      return "Integer";
    case sqlite::ColumnType::Float:
      return "Real";
    case sqlite::ColumnType::Text:
      return "Text";
    case sqlite::ColumnType::Blob:
      return "Blob";
    case sqlite::ColumnType::Null:
      return "Null";
  }
  // Reached only for a value outside the five listed enumerators.
  return "Null";
}

// The first usable path, none without a usable row, or the database's failure text.
Result<std::optional<std::string>, std::string> read_legacy_path(sqlite::Connection& db) {
  Result<sqlite::Statement> statement = db.prepare(kLegacyQuery);
  if (!statement.ok()) return database_text(statement.error());
  Result<bool> row = statement->step();
  if (!row.ok()) return database_text(row.error());
  // A query that yields no row is not an error; the caller reads the empty optional as nothing to
  // migrate.
  if (!*row) return std::optional<std::string>();
  // Only text is taken. A number in an untyped column, such as 42, fails with a message naming its
  // storage class, Integer.
  if (statement->column_type(0) != sqlite::ColumnType::Text) {
    return "Invalid column type " + std::string(storage_class_name(statement->column_type(0))) +
           " at index: 0, name: workspace_path";
  }
  return std::optional<std::string>(statement->column_text(0));
}

}  // namespace

std::string selection_file_text(std::string_view workspace_path) {
  json::Object object;
  object.push_back(json::Member{"path", json::Value(workspace_path)});
  return json::to_pretty(json::Value(std::move(object)));
}

Result<void, std::string> load_workspace_selection(AppState& state,
                                                   const std::filesystem::path& selection_file) {
  FileSystem& fs = state.file_system();
  const std::string file = selection_file.string();
  const std::filesystem::path folder = selection_file.parent_path();
  // Made only when missing: a folder already there is not flushed again at every start, and
  // a file system that cannot flush it does not keep the last workspace from opening.
  FsResult<FileStat> folder_stat = fs.stat(folder.string());
  // An empty parent, as for a bare file name, needs no folder. A failed stat and a non-directory
  // both lead to make_folder_all, and its failure ends the load before anything is stored.
  if (!folder.empty() && !(folder_stat.ok() && folder_stat->type == FileType::Directory)) {
    FsStatus made = make_folder_all(fs, folder.string());
    if (!made.ok()) return "无法创建应用配置目录：" + made.error().text();
  }
  // Stored before the file is read, so later saves know where to write even when the file is
  // absent.
  state.selection_file_slot().store(selection_file);

  // A missing file leaves the selection slot as it was.
  if (!fs.stat(file).ok()) return {};
  FsResult<std::string> bytes = fs.read_file(file, LinkPolicy::Follow);
  if (!bytes.ok()) return "无法读取仓库选择配置：" + bytes.error().text();
  Result<json::Value, std::string> document = json::parse_json_value(*bytes);
  if (!document.ok()) return "仓库选择配置格式错误：" + document.error();
  // Replaces any earlier selection outright; a document without a usable path stores nothing.
  state.selected_workspace_slot().store(selection_of(*document));
  return {};
}

Result<void, std::string> save_workspace_selection(AppState& state,
                                                   const std::string& workspace_path) {
  // Memory is updated first, so a failed write below still leaves the new choice selected.
  state.selected_workspace_slot().store(std::filesystem::path(workspace_path));
  state.last_error_slot().store(std::nullopt);

  std::optional<std::filesystem::path> file;
  // with answers false when the slot cannot be reached, as when its holder has thrown; the
  // selection is already stored by then.
  if (!state.selection_file_slot().with([&](const auto& value) { file = value; })) {
    return std::string("无法访问仓库选择配置。");
  }
  // No file remembered yet, so the choice lives in memory only.
  if (!file) return {};

  Result<bool, OsError> written = write_whole_file(state.file_system(), file->string(),
                                                   selection_file_text(workspace_path),
                                                   WholeFileMode::Replace);
  if (!written.ok()) return "无法保存仓库选择配置：" + written.error().text();
  return {};
}

Result<void, std::string> migrate_legacy_selection(AppState& state,
                                                   const std::filesystem::path& legacy_database) {
  // An existing selection wins, and the database is not even looked at.
  if (state.selected_workspace_path()) return {};
  if (!state.file_system().stat(legacy_database.string()).ok()) return {};

  // Read-only and nothing else: the old file is neither created nor changed.
  Result<sqlite::Connection, std::string> db =
      sqlite::Connection::open(legacy_database.string(), SQLITE_OPEN_READONLY);
  if (!db.ok()) return "无法读取旧版仓库配置：" + db.error();
  Result<std::optional<std::string>, std::string> path = read_legacy_path(*db);
  if (!path.ok()) return "无法解析旧版仓库配置：" + path.error();
  // A database without a usable row is not a failure.
  if (!*path) return {};
  return save_workspace_selection(state, **path);
}

}  // namespace quillory
