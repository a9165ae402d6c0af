#pragma once

// Looks up an embedded file by its key and decodes its Brotli stream on each request.
// The table is never changed and never listed by the program.

#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "linux/routes/embedded_assets.h"

namespace quillory {

// The decoded content of one file.
struct AssetBytes {
  std::string bytes;
};

class AssetStore {
 public:
  // `table` sorted by key; streams at their offsets in `blob`.
  AssetStore(std::span<const EmbeddedAsset> table, const unsigned char* blob)
      : table_(table), blob_(blob) {}

  // The store over the files built into this executable.
  static const AssetStore& embedded();

  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // The file's bytes, or why they could not be decoded.
  Result<AssetBytes, std::string> read(std::string_view key) const;

 private:
  const EmbeddedAsset* find(std::string_view key) const;

  std::span<const EmbeddedAsset> table_;
  const unsigned char* blob_;
};

}  // namespace quillory
