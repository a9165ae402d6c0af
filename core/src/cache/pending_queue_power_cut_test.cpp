// A write answered as queued survives a power cut at any later moment. SQLite's own file
// calls go through a VFS shim that records every change to the cache's folder (a file made,
// written, cut short, flushed, deleted, and the folder flushed); after each prefix of them,
// the files a cut there may leave are written out and the queue is read back through the
// ordinary VFS, which rolls a journal left behind back as it would after the cut.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cache/pending_queue.h"
#include "cache/test_support.h"
#include "storage/storage_test_support.h"

namespace quillory {
namespace {

using namespace cache_test;

struct VfsChange {
  enum class Kind : uint8_t { Create, Write, Truncate, Flush, FlushFolder, Delete };
  Kind kind;
  std::string file;  // name in the folder
  int64_t offset = 0;
  std::string bytes;
  bool flushes_folder = false;  // Delete: the folder is flushed right after
};

// The recording shim over the platform's VFS. One at a time; the tests run in one thread.
struct Recorder {
  sqlite3_vfs* base = nullptr;
  sqlite3_vfs vfs{};
  std::string folder;
  std::vector<VfsChange> changes;
};
Recorder recorder;

struct ShimFile {
  sqlite3_file head;
  sqlite3_file* real;
  std::string* name;  // below the folder; null for files elsewhere
  bool flushes_folder_once;  // a journal made now: its first flush flushes the folder too
};

std::string* name_below(const char* path) {
  if (path == nullptr) return nullptr;
  const std::string full(path);
  if (full.rfind(recorder.folder + "/", 0) != 0) return nullptr;
  return new std::string(full.substr(recorder.folder.size() + 1));
}

void record(VfsChange change) { recorder.changes.push_back(std::move(change)); }

ShimFile* shim(sqlite3_file* file) { return reinterpret_cast<ShimFile*>(file); }

int shim_close(sqlite3_file* file) {
  ShimFile* f = shim(file);
  int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
  delete f->name;
  f->name = nullptr;
  return rc;
}
int shim_read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
  return shim(file)->real->pMethods->xRead(shim(file)->real, out, amount, offset);
}
int shim_write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  ShimFile* f = shim(file);
  int rc = f->real->pMethods->xWrite(f->real, data, amount, offset);
  if (rc == SQLITE_OK && f->name) {
    record({VfsChange::Kind::Write, *f->name, offset,
            std::string(static_cast<const char*>(data), static_cast<size_t>(amount))});
  }
  return rc;
}
int shim_truncate(sqlite3_file* file, sqlite3_int64 size) {
  ShimFile* f = shim(file);
  int rc = f->real->pMethods->xTruncate(f->real, size);
  if (rc == SQLITE_OK && f->name) record({VfsChange::Kind::Truncate, *f->name, size, {}});
  return rc;
}
int shim_sync(sqlite3_file* file, int flags) {
  ShimFile* f = shim(file);
  int rc = f->real->pMethods->xSync(f->real, flags);
  if (rc == SQLITE_OK && f->name) {
    record({VfsChange::Kind::Flush, *f->name, 0, {}});
    if (f->flushes_folder_once) record({VfsChange::Kind::FlushFolder, {}, 0, {}});
    f->flushes_folder_once = false;
  }
  return rc;
}
int shim_size(sqlite3_file* file, sqlite3_int64* size) {
  return shim(file)->real->pMethods->xFileSize(shim(file)->real, size);
}
int shim_lock(sqlite3_file* file, int level) {
  return shim(file)->real->pMethods->xLock(shim(file)->real, level);
}
int shim_unlock(sqlite3_file* file, int level) {
  return shim(file)->real->pMethods->xUnlock(shim(file)->real, level);
}
int shim_reserved(sqlite3_file* file, int* out) {
  return shim(file)->real->pMethods->xCheckReservedLock(shim(file)->real, out);
}
int shim_control(sqlite3_file* file, int op, void* arg) {
  return shim(file)->real->pMethods->xFileControl(shim(file)->real, op, arg);
}
int shim_sector(sqlite3_file* file) {
  return shim(file)->real->pMethods->xSectorSize(shim(file)->real);
}
int shim_traits(sqlite3_file* file) {
  return shim(file)->real->pMethods->xDeviceCharacteristics(shim(file)->real);
}

// Version 1: no shared memory and no memory mapping, which the rollback journal needs not.
const sqlite3_io_methods kShimMethods = {
    1,           shim_close,  shim_read,    shim_write,     shim_truncate, shim_sync,
    shim_size,   shim_lock,   shim_unlock,  shim_reserved,  shim_control,  shim_sector,
    shim_traits, nullptr,     nullptr,      nullptr,        nullptr,       nullptr,
    nullptr};

int shim_open(sqlite3_vfs*, const char* path, sqlite3_file* file, int flags, int* out) {
  ShimFile* f = shim(file);
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  f->name = nullptr;
  f->flushes_folder_once = false;
  struct stat st {};
  const bool existed = path != nullptr && ::stat(path, &st) == 0;
  int rc = recorder.base->xOpen(recorder.base, path, f->real, flags, out);
  file->pMethods = nullptr;
  if (rc != SQLITE_OK) return rc;
  file->pMethods = &kShimMethods;
  f->name = name_below(path);
  if (f->name && !existed) {
    record({VfsChange::Kind::Create, *f->name, 0, {}});
    // The platform VFS flushes the folder with the first flush of a journal it made.
    f->flushes_folder_once = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
  }
  return rc;
}

int shim_delete(sqlite3_vfs*, const char* path, int flush_folder) {
  int rc = recorder.base->xDelete(recorder.base, path, flush_folder);
  if (rc == SQLITE_OK) {
    if (std::string* name = name_below(path)) {
      record({VfsChange::Kind::Delete, *name, 0, {}, flush_folder != 0});
      delete name;
    }
  }
  return rc;
}

// The files a cut after `prefix` changes may leave: a folder change counts once the folder
// was flushed after it (the unflushed ones all lost, or all kept), and a file's data once
// the file was flushed after it was written (what came after all lost, or all kept).
std::vector<std::map<std::string, std::string>> files_after(
    const std::map<std::string, std::string>& base, size_t prefix) {
  struct Inode {
    std::string durable;
    std::string now;
  };
  std::vector<Inode> inodes;
  std::map<std::string, size_t> live;
  for (const auto& [name, bytes] : base) {
    inodes.push_back({bytes, bytes});
    live[name] = inodes.size() - 1;
  }
  struct Entry {
    bool create;
    std::string name;
    size_t inode;
    bool flushed;
  };
  std::vector<Entry> entries;
  const std::map<std::string, size_t> base_live = live;
  for (size_t i = 0; i < prefix; ++i) {
    const VfsChange& change = recorder.changes[i];
    switch (change.kind) {
      case VfsChange::Kind::Create:
        inodes.push_back({});
        live[change.file] = inodes.size() - 1;
        entries.push_back({true, change.file, inodes.size() - 1, false});
        break;
      case VfsChange::Kind::Write: {
        std::string& now = inodes[live.at(change.file)].now;
        const size_t end = static_cast<size_t>(change.offset) + change.bytes.size();
        if (now.size() < end) now.resize(end, '\0');
        now.replace(static_cast<size_t>(change.offset), change.bytes.size(), change.bytes);
        break;
      }
      case VfsChange::Kind::Truncate:
        inodes[live.at(change.file)].now.resize(static_cast<size_t>(change.offset));
        break;
      case VfsChange::Kind::Flush: {
        Inode& inode = inodes[live.at(change.file)];
        inode.durable = inode.now;
        break;
      }
      case VfsChange::Kind::FlushFolder:
        for (Entry& entry : entries) entry.flushed = true;
        break;
      case VfsChange::Kind::Delete:
        entries.push_back({false, change.file, live.at(change.file), change.flushes_folder});
        live.erase(change.file);
        if (change.flushes_folder) {
          for (Entry& entry : entries) entry.flushed = true;
        }
        break;
    }
  }
  std::set<std::map<std::string, std::string>> out;
  for (bool keep_unflushed_entries : {false, true}) {
    std::map<std::string, size_t> names = base_live;
    for (const Entry& entry : entries) {
      if (!entry.flushed && !keep_unflushed_entries) continue;
      if (entry.create) {
        names[entry.name] = entry.inode;
      } else {
        names.erase(entry.name);
      }
    }
    for (bool keep_unflushed_data : {false, true}) {
      std::map<std::string, std::string> files;
      for (const auto& [name, inode] : names) {
        files[name] = keep_unflushed_data ? inodes[inode].now : inodes[inode].durable;
      }
      out.insert(std::move(files));
    }
  }
  return {out.begin(), out.end()};
}

std::map<std::string, std::string> read_folder(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// The queue's operation ids as the ordinary VFS reads the files back.
std::optional<std::set<std::string>> queued_ids(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, "unix") != SQLITE_OK) {
    sqlite3_close(db);
    return std::nullopt;
  }
  std::optional<std::set<std::string>> ids = std::set<std::string>();
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT operation_id FROM pending_operations", -1, &statement,
                         nullptr) != SQLITE_OK) {
    ids.reset();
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

class QueuePowerCutTest : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    recorder = Recorder{};
    recorder.base = sqlite3_vfs_find("unix");
    recorder.vfs = *recorder.base;
    recorder.vfs.iVersion = 1;
    recorder.vfs.zName = "quillory-power-cut";
    recorder.vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + recorder.base->szOsFile;
    recorder.vfs.xOpen = shim_open;
    recorder.vfs.xDelete = shim_delete;
    recorder.folder = std::filesystem::canonical(root_).string();
    ASSERT_EQ(sqlite3_vfs_register(&recorder.vfs, 1), SQLITE_OK);
  }
  void TearDown() override {
    sqlite3_vfs_unregister(&recorder.vfs);
    sqlite3_vfs_register(recorder.base, 1);
    TempFolder::TearDown();
  }

  // Queues three writes, each answered, then checks every cut after each. Answers how many
  // (cut, files) pairs lost an answered write.
  size_t lost_writes(const char* synchronous, size_t& cuts) {
    const std::filesystem::path file = std::filesystem::path(recorder.folder) / "workspace-cache.sqlite3";
    auto cache = open_cache_file(file);
    EXPECT_TRUE(cache.ok()) << cache.error().message;
    if (!cache.ok()) return 0;
    if (synchronous != nullptr) exec(*cache, synchronous);
    const std::map<std::string, std::string> base = read_folder(recorder.folder);
    recorder.changes.clear();
    std::vector<std::pair<size_t, std::string>> answered;
    for (std::string id : {"op-1", "op-2", "op-3"}) {
      QueuedWorkspaceOperation operation =
          write_entity(id == "op-1" ? kPersonId : id == "op-2" ? kOtherId : kWriter,
                       WritePrecondition::absent());
      auto row = encode_queued_operation(id, operation);
      EXPECT_TRUE(row.ok());
      EXPECT_TRUE(put_pending_operation(*cache, uuid(kWorkspaceA), *row).ok());
      answered.emplace_back(recorder.changes.size(), id);
    }
    size_t lost = 0;
    for (size_t prefix = 0; prefix <= recorder.changes.size(); ++prefix) {
      ++cuts;
      for (const auto& files : files_after(base, prefix)) {
        storage_test::ScratchRoot after;
        for (const auto& [name, bytes] : files) after.write(name, bytes);
        std::optional<std::set<std::string>> ids =
            queued_ids(std::filesystem::path(after.at("workspace-cache.sqlite3")));
        EXPECT_TRUE(ids.has_value()) << "cut after " << prefix << ": the database does not open";
        for (const auto& [at, id] : answered) {
          if (at <= prefix && ids && !ids->contains(id)) ++lost;
        }
      }
    }
    return lost;
  }
};

TEST_F(QueuePowerCutTest, AQueuedWriteSurvivesACutAtAnyLaterMoment) {
  size_t cuts = 0;
  EXPECT_EQ(lost_writes(nullptr, cuts), 0u);
  std::cout << "power cut: the queue, " << cuts << " cut points\n";
}

// The check finds the fault it is there for: without a flush of the folder after the
// journal's deletion, a cut can bring the journal back, and the reopened database rolls the
// last answered write back out of the queue.
TEST_F(QueuePowerCutTest, WithoutTheFolderFlushACutLosesAnAnsweredWrite) {
  size_t cuts = 0;
  const size_t lost = lost_writes("PRAGMA synchronous = FULL;", cuts);
  EXPECT_GT(lost, 0u);
  std::cout << "power cut: the queue at synchronous FULL, " << cuts << " cut points, " << lost
            << " answered writes lost\n";
}

}  // namespace
}  // namespace quillory
