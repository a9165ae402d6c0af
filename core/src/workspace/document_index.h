#pragma once

// Finds a snapshot's record by a key in constant time instead of walking the list. A
// snapshot keeps one by id; the command layer builds its own by numeric id the same way.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

#include "base/uuid.h"
#include "model/document.h"

namespace quillory {

// Records are shared between the snapshots of one connection and never changed in place.
using DocumentRef = std::shared_ptr<const EntityDocument>;

// Ids are random, so any eight of their bytes spread well.
struct UuidHash {
  size_t operator()(const Uuid& id) const noexcept {
    uint64_t a = 0;
    uint64_t b = 0;
    std::memcpy(&a, id.bytes.data(), 8);
    std::memcpy(&b, id.bytes.data() + 8, 8);
    return static_cast<size_t>(a ^ (b * 0x9e3779b97f4a7c15ULL));
  }
};

// Key -> position in a list of records. When two records share a key, the first one in
// the list wins, as a front-to-back search would find it.
template <typename Key, typename Hash = std::hash<Key>>
class DocumentIndex {
 public:
  using Map = std::unordered_map<Key, size_t, Hash>;

  template <typename KeyOf>
  void rebuild(std::span<const DocumentRef> documents, KeyOf&& key_of) {
    positions_.clear();
    positions_.reserve(documents.size());
    for (size_t i = 0; i < documents.size(); ++i) {
      positions_.try_emplace(key_of(*documents[i]), i);
    }
  }

  // Takes positions that were worked out elsewhere (the scan knows them as it goes).
  void adopt(Map positions) { positions_ = std::move(positions); }

  // Adds a key unless it is present; answers whether it was added.
  bool add(const Key& key, size_t position) { return positions_.try_emplace(key, position).second; }

  std::optional<size_t> position(const Key& key) const {
    auto found = positions_.find(key);
    if (found == positions_.end()) return std::nullopt;
    return found->second;
  }

  size_t size() const { return positions_.size(); }
  void clear() { positions_.clear(); }

 private:
  Map positions_;
};

}  // namespace quillory
