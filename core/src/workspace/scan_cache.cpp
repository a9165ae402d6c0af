/*
 * Implements the cache's lookups and stores, keyed by path. A lookup hits only when the stored
 * identity equals the given one. Each hit or store stamps the entry with the current generation,
 * so end_scan can drop every entry the scan did not touch. A scan must call begin_scan before its
 * first lookup and end_scan after its last one.
 */
#include "workspace/scan_cache.h"

#include <utility>

namespace quillory {

template <typename T>
const T* ScanCache::find(Map<T>& map, std::string_view path, const FileStat& identity,
                         uint64_t generation) {
  auto found = map.find(path);
  // On a changed identity the old entry stays in the map but keeps its old generation, so keep
  // overwrites it or end_scan drops it.
  if (found == map.end() || found->second.identity != identity) return nullptr;
  // Stamping a hit is what keeps an unchanged file's entry alive past end_scan.
  found->second.generation = generation;
  return &found->second.value;
}

template <typename T>
void ScanCache::keep(Map<T>& map, std::string_view path, const FileStat& identity, T value,
                     uint64_t generation) {
  auto found = map.find(path);
  // Only a new path copies the key string; an existing entry is overwritten in place.
  if (found == map.end()) {
    map.emplace(std::string(path), Entry<T>{identity, std::move(value), generation});
    return;
  }
  found->second = Entry<T>{identity, std::move(value), generation};
}

void ScanCache::end_scan() {
  // Only entries stamped in this generation, by a hit or a store, survive.
  std::erase_if(documents_, [&](const auto& entry) { return entry.second.generation != generation_; });
  std::erase_if(tombstones_, [&](const auto& entry) { return entry.second.generation != generation_; });
}

DocumentRef ScanCache::find_document(std::string_view path, const FileStat& identity) {
  const DocumentRef* found = find(documents_, path, identity, generation_);
  return found ? *found : nullptr;
}

void ScanCache::keep_document(std::string_view path, const FileStat& identity,
                              DocumentRef document) {
  keep(documents_, path, identity, std::move(document), generation_);
}

// Removes the entry whatever its generation; an absent path is a no-op.
void ScanCache::forget_document(std::string_view path) {
  auto found = documents_.find(path);
  if (found != documents_.end()) documents_.erase(found);
}

const Uuid* ScanCache::find_tombstone(std::string_view path, const FileStat& identity) {
  return find(tombstones_, path, identity, generation_);
}

void ScanCache::keep_tombstone(std::string_view path, const FileStat& identity, const Uuid& id) {
  keep(tombstones_, path, identity, id, generation_);
}

}  // namespace quillory
