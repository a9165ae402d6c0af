#pragma once

// For the power-cut tests: SQLite's own file calls pass through a VFS shim over the
// platform's VFS that reports every change it makes (a file made, written, cut short,
// flushed, deleted, and a folder flushed) to a PowerCutFileSystem, so that the cache's
// changes join the record beside the workspace's and a cut falls between any two of them.
// While a RecordingVfs lives it is SQLite's default VFS; one at a time, and the database
// calls of a test must not outlive it. Several recorders may listen, each to its own folder;
// one may be added while another connection's thread (a search index being built) writes.

#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cache/workspace_cache.h"
#include "storage/power_cut_file_system.h"

namespace quillory::cache_test {

class RecordingVfs {
 public:
  RecordingVfs() {
    clear_recorders();
    state().base = sqlite3_vfs_find("unix");
    sqlite3_vfs& vfs = state().vfs;
    vfs = *state().base;
    vfs.iVersion = 1;
    vfs.zName = "quillory-power-cut";
    vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + state().base->szOsFile;
    vfs.xOpen = open;
    vfs.xDelete = remove;
    registered_ = sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
  }
  explicit RecordingVfs(PowerCutFileSystem& recorder) : RecordingVfs() { record_into(recorder); }
  ~RecordingVfs() {
    sqlite3_vfs_unregister(&state().vfs);
    sqlite3_vfs_register(state().base, 1);
    clear_recorders();
  }
  RecordingVfs(const RecordingVfs&) = delete;
  RecordingVfs& operator=(const RecordingVfs&) = delete;

  bool registered() const { return registered_; }
  // Reports the changes below `recorder`'s folder to it too; it must outlive the VFS.
  void record_into(PowerCutFileSystem& recorder) {
    std::lock_guard lock(state().recorders_mutex);
    state().recorders.push_back(&recorder);
  }

  // The name of the platform's own VFS, to read a database back without recording.
  static constexpr const char* kPlainVfs = "unix";

 private:
  using Kind = DiskChange::Kind;

  struct State {
    // SQLite calls the shim from whichever thread holds a connection.
    std::mutex recorders_mutex;
    std::vector<PowerCutFileSystem*> recorders;
    sqlite3_vfs* base = nullptr;
    sqlite3_vfs vfs{};
  };
  static State& state() {
    static State shared;
    return shared;
  }
  static void clear_recorders() {
    std::lock_guard lock(state().recorders_mutex);
    state().recorders.clear();
  }

  struct ShimFile {
    sqlite3_file head;
    sqlite3_file* real;
    std::string* path;  // null for a temporary file without a name
    bool flushes_folder_once;  // a journal made now: its first flush flushes the folder too
  };
  static ShimFile* shim(sqlite3_file* file) { return reinterpret_cast<ShimFile*>(file); }
  static sqlite3_file* real(sqlite3_file* file) { return shim(file)->real; }
  static std::string folder_of(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
  }
  static void note(Kind kind, const std::string& path, std::string_view bytes = {},
                   uint64_t offset = 0) {
    // Each recorder keeps only what happens below its own folder. The lock is held while
    // recording, so the list cannot grow under the loop; a recorder takes no lock of ours.
    std::lock_guard lock(state().recorders_mutex);
    for (PowerCutFileSystem* recorder : state().recorders) {
      recorder->record(kind, path, {}, bytes, offset);
    }
  }

  static int close(sqlite3_file* file) {
    ShimFile* f = shim(file);
    int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
    delete f->path;
    f->path = nullptr;
    return rc;
  }
  static int read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    return real(file)->pMethods->xRead(real(file), out, amount, offset);
  }
  static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    ShimFile* f = shim(file);
    int rc = f->real->pMethods->xWrite(f->real, data, amount, offset);
    if (rc == SQLITE_OK && f->path) {
      note(Kind::Write, *f->path,
           std::string_view(static_cast<const char*>(data), static_cast<size_t>(amount)),
           static_cast<uint64_t>(offset));
    }
    return rc;
  }
  static int truncate(sqlite3_file* file, sqlite3_int64 size) {
    ShimFile* f = shim(file);
    int rc = f->real->pMethods->xTruncate(f->real, size);
    if (rc == SQLITE_OK && f->path) note(Kind::Truncate, *f->path, {}, static_cast<uint64_t>(size));
    return rc;
  }
  static int sync(sqlite3_file* file, int flags) {
    ShimFile* f = shim(file);
    int rc = f->real->pMethods->xSync(f->real, flags);
    if (rc == SQLITE_OK && f->path) {
      note(Kind::FlushFile, *f->path);
      if (f->flushes_folder_once) note(Kind::FlushFolder, folder_of(*f->path));
      f->flushes_folder_once = false;
    }
    return rc;
  }
  static int size(sqlite3_file* file, sqlite3_int64* out) {
    return real(file)->pMethods->xFileSize(real(file), out);
  }
  static int lock(sqlite3_file* file, int level) {
    return real(file)->pMethods->xLock(real(file), level);
  }
  static int unlock(sqlite3_file* file, int level) {
    return real(file)->pMethods->xUnlock(real(file), level);
  }
  static int reserved(sqlite3_file* file, int* out) {
    return real(file)->pMethods->xCheckReservedLock(real(file), out);
  }
  static int control(sqlite3_file* file, int op, void* arg) {
    return real(file)->pMethods->xFileControl(real(file), op, arg);
  }
  static int sector(sqlite3_file* file) { return real(file)->pMethods->xSectorSize(real(file)); }
  static int traits(sqlite3_file* file) {
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
  }

  // Version 1: no shared memory and no memory mapping, which the rollback journal needs not.
  static constexpr sqlite3_io_methods kMethods = {
      1,      close,  read,    write,    truncate, sync,    size,    lock,    unlock, reserved,
      control, sector, traits, nullptr, nullptr,  nullptr, nullptr, nullptr, nullptr};

  static int open(sqlite3_vfs*, const char* path, sqlite3_file* file, int flags, int* out) {
    ShimFile* f = shim(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->path = nullptr;
    f->flushes_folder_once = false;
    struct stat st {};
    const bool existed = path != nullptr && ::stat(path, &st) == 0;
    int rc = state().base->xOpen(state().base, path, f->real, flags, out);
    file->pMethods = nullptr;
    if (rc != SQLITE_OK) return rc;
    file->pMethods = &kMethods;
    if (path == nullptr) return rc;
    f->path = new std::string(path);
    if (!existed) {
      note(Kind::Create, *f->path);
      // The platform VFS flushes the folder with the first flush of a journal it made.
      f->flushes_folder_once = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
    }
    return rc;
  }

  static int remove(sqlite3_vfs*, const char* path, int flush_folder) {
    int rc = state().base->xDelete(state().base, path, flush_folder);
    if (rc == SQLITE_OK && path != nullptr) {
      note(Kind::Unlink, path);
      if (flush_folder != 0) note(Kind::FlushFolder, folder_of(path));
    }
    return rc;
  }

  bool registered_ = false;
};

// The operation ids queued in the cache file `file` as the platform's VFS reads it back,
// which rolls a journal left behind back as it would after a cut; none when the database
// does not open or cannot be read. A missing file is an empty queue: the cut came before
// the cache was made.
inline std::optional<std::set<std::string>> read_queued_ids(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return std::set<std::string>();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, RecordingVfs::kPlainVfs) !=
      SQLITE_OK) {
    sqlite3_close(db);
    return std::nullopt;
  }
  // A state after a cut is read once and thrown away: rolling a journal back need not wait
  // for the disk.
  sqlite3_exec(db, "PRAGMA synchronous = OFF;", nullptr, nullptr, nullptr);
  std::optional<std::set<std::string>> ids = std::set<std::string>();
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT operation_id FROM pending_operations", -1, &statement,
                         nullptr) != SQLITE_OK) {
    // A cut before the schema was made leaves a database without the table: no queue yet.
    const bool empty = sqlite3_errcode(db) == SQLITE_ERROR &&
                       std::string(sqlite3_errmsg(db)).starts_with("no such table");
    if (!empty) ids.reset();
  } else {
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      ids->insert(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    if (rc != SQLITE_DONE) ids.reset();
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return ids;
}

// The same as the program finds the queue when it starts again after the cut: the cache
// opened as every start opens it (the schema brought up to date, the rows a newer row of
// their record replaces dropped), then read. None when that opening fails.
inline std::optional<std::set<std::string>> read_queued_ids_at_restart(
    const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return std::set<std::string>();
  auto opened = sqlite::Connection::open("file:" + file.string() + "?vfs=" + RecordingVfs::kPlainVfs,
                                         kCacheOpenFlags);
  if (!opened.ok()) return std::nullopt;
  WorkspaceCache cache(std::move(opened).value());
  if (!cache.connection().exec("PRAGMA synchronous = OFF;").ok()) return std::nullopt;
  if (!init_cache_schema(cache).ok()) return std::nullopt;
  auto select = cache.connection().prepare("SELECT operation_id FROM pending_operations");
  if (!select.ok()) return std::nullopt;
  std::set<std::string> ids;
  while (true) {
    auto row = select->step();
    if (!row.ok()) return std::nullopt;
    if (!*row) return ids;
    ids.insert(select->column_text(0));
  }
}

}  // namespace quillory::cache_test
