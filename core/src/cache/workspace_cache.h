#pragma once

// The cache database kept beside a workspace: the search rows made at every connect, a
// small meta table, and the queue of writes that did not reach the folder
// (cache/pending_queue.h). It holds personal data, so its folder is made 0700 and its file
// 0600.

#include <filesystem>
#include <span>

#include "base/result.h"
#include "cache/search_row.h"
#include "cache/sqlite.h"
#include "model/document.h"

namespace quillory {

inline constexpr std::string_view kCacheFileName = "workspace-cache.sqlite3";
inline constexpr std::string_view kCacheFormatVersion = "1";
// Read-write, create, URI file names, no connection mutex: the service lock guards it.
inline constexpr int kCacheOpenFlags = 0x8046;
inline constexpr int kCacheBusyTimeoutMs = 5000;

// One open connection. Used by one thread at a time, under the workspace service lock.
class WorkspaceCache {
 public:
  explicit WorkspaceCache(sqlite::Connection connection) : connection_(std::move(connection)) {}
  sqlite::Connection& connection() { return connection_; }

 private:
  sqlite::Connection connection_;
};

// Creates the missing folders of the path (0700) and the file (0600), opens it and makes
// the schema. Errors: "无法创建缓存目录：" / "无法打开缓存数据库：" (workspace_unavailable),
// or the cache error of the schema.
Result<WorkspaceCache> open_cache_file(const std::filesystem::path& path);
// A private database that vanishes with the connection. Error: "无法打开内存缓存：" (internal).
Result<WorkspaceCache> open_cache_in_memory();

// Creates what is missing, brings an older queue table up to date, drops all but the newest
// queued row of each record and records the format version. Part of both openings.
Status init_cache_schema(WorkspaceCache& cache);

// Empties search_index, cursors and stats in one transaction; the queue and the meta table
// stay.
Status clear_cache_tables(WorkspaceCache& cache);
// Writes one search row, committing by itself.
Status upsert_search_index(WorkspaceCache& cache, const SearchIndexRow& row);
// Replaces the whole search index with one row per document, in one transaction: on
// failure the index is left as it was.
Status rebuild_search_index(WorkspaceCache& cache, std::span<const EntityDocument> documents);
// Writes the rows in one transaction, each replacing any row under its key; with
// `clear_first`, the tables clear_cache_tables empties are emptied first in that same
// transaction. On failure nothing of the call stays. A rebuild made of such slices keeps
// each hold of the connection short.
Status write_search_rows(WorkspaceCache& cache, std::span<const SearchIndexRow> rows,
                         bool clear_first);

}  // namespace quillory
