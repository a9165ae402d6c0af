#pragma once

// What earlier scans of one connection already decoded, so that a snapshot reads again
// only the files that changed. A file is known by its path and its identity (device, inode,
// size, modification and change times to the nanosecond): any rewrite, rename over it or
// touch changes the identity, and the entry is then decoded anew. Entries of files that a
// scan no longer meets are dropped at the end of that scan.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/uuid.h"
#include "storage/file_system.h"
#include "workspace/document_index.h"

namespace quillory {

class ScanCache {
 public:
  // Starts a scan: what the scan does not touch is dropped by end_scan().
  void begin_scan() { ++generation_; }
  void end_scan();

  // The decoded record of the entity file at `path` when it still has `identity`. Several
  // threads may look up different paths at once while nothing is being kept.
  DocumentRef find_document(std::string_view path, const FileStat& identity);
  void keep_document(std::string_view path, const FileStat& identity, DocumentRef document);
  // The entity file at `path` is gone.
  void forget_document(std::string_view path);

  // The id named by the tombstone file at `path` when it still has `identity`.
  const Uuid* find_tombstone(std::string_view path, const FileStat& identity);
  void keep_tombstone(std::string_view path, const FileStat& identity, const Uuid& id);

  size_t document_count() const { return documents_.size(); }

 private:
  template <typename T>
  struct Entry {
    FileStat identity;
    T value;
    uint64_t generation = 0;
  };
  struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view path) const noexcept {
      return std::hash<std::string_view>{}(path);
    }
  };
  template <typename T>
  using Map = std::unordered_map<std::string, Entry<T>, PathHash, std::equal_to<>>;

  template <typename T>
  static const T* find(Map<T>& map, std::string_view path, const FileStat& identity,
                       uint64_t generation);
  template <typename T>
  static void keep(Map<T>& map, std::string_view path, const FileStat& identity, T value,
                   uint64_t generation);

  Map<DocumentRef> documents_;
  Map<Uuid> tombstones_;
  uint64_t generation_ = 0;
};

}  // namespace quillory
