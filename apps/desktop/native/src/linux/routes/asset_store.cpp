/*
 * Serves embedded files. A binary search over the key-sorted table finds an entry, and read
 * decompresses that entry's Brotli stream from the shared blob into a buffer of the entry's
 * recorded decoded size.
 */
#include "linux/routes/asset_store.h"

#include <brotli/decode.h>

#include <algorithm>
#include <utility>

namespace quillory {

const AssetStore& AssetStore::embedded() {
  // Built on the first call and kept for the rest of the program.
  static const AssetStore store(embedded_asset_table(), embedded_asset_blob());
  return store;
}

const EmbeddedAsset* AssetStore::find(std::string_view key) const {
  // lower_bound needs table_ sorted by key; the exact check below rejects the next larger entry it
  // may land on.
  auto it = std::lower_bound(table_.begin(), table_.end(), key,
                             [](const EmbeddedAsset& a, std::string_view k) { return a.key < k; });
  if (it == table_.end() || it->key != key) return nullptr;
  return &*it;
}

Result<AssetBytes, std::string> AssetStore::read(std::string_view key) const {
  const EmbeddedAsset* asset = find(key);
  if (asset == nullptr) return "资源不存在：" + std::string(key);
  std::string out(asset->decoded_size, '\0');
  size_t decoded = out.size();
  const auto status = BrotliDecoderDecompress(
      asset->size, blob_ + asset->offset, &decoded,
      reinterpret_cast<uint8_t*>(out.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset->decoded_size) {
    return "资源解压失败：" + std::string(key);
  }
  return AssetBytes{std::move(out)};
}

}  // namespace quillory
