/*
 * Tests AssetStore over small in-memory tables of Brotli-compressed texts and over the
 * executable's own table: exact decoding, exact key matching, a size mismatch as an error, and
 * each built-in file decoding to its recorded size.
 */
#include "linux/routes/asset_store.h"

#include <brotli/encode.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quillory {
namespace {

std::string compress(const std::string& text) {
  // Sized for the encoder's worst case plus slack, then cut to the written length.
  std::string out(BrotliEncoderMaxCompressedSize(text.size()) + 16, '\0');
  size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                                    text.size(), reinterpret_cast<const uint8_t*>(text.data()),
                                    &size, reinterpret_cast<uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

// A little table built the way the build tool lays one out.
using Files = std::vector<std::pair<std::string, std::string>>;

class SmallStore {
 public:
  explicit SmallStore(const Files& files) {
    for (const auto& [key, text] : files) {
      const std::string stream = compress(text);
      keys_.push_back(key);
      // The offset is the blob length before this stream is appended, so streams lie back to back;
      // the key is set in a second pass.
      entries_.push_back({{}, blob_.size(), stream.size(), text.size()});
      blob_ += stream;
    }
    for (size_t i = 0; i < entries_.size(); ++i) entries_[i].key = keys_[i];
  }
  AssetStore store() const {
    // The store keeps a span over entries_ and a pointer into blob_, so it must not outlive this
    // SmallStore.
    return AssetStore(entries_, reinterpret_cast<const unsigned char*>(blob_.data()));
  }
  // Lets a test change an entry after the table is built.
  std::vector<EmbeddedAsset>& entries() { return entries_; }

 private:
  std::vector<std::string> keys_;
  std::vector<EmbeddedAsset> entries_;
  std::string blob_;
};

TEST(AssetStoreTest, DecodesEachFileExactly) {
  SmallStore small(Files{{"/a.js", "console.log('羽笺');"}, {"/index.html", "<!doctype html>"}});
  const AssetStore store = small.store();
  EXPECT_EQ(store.read("/a.js")->bytes, "console.log('羽笺');");
  EXPECT_EQ(store.read("/index.html")->bytes, "<!doctype html>");
  EXPECT_TRUE(store.contains("/a.js"));
}

TEST(AssetStoreTest, MatchesKeysExactly) {
  SmallStore small(Files{{"/a.js", "x"}, {"/index.html", "y"}});
  const AssetStore store = small.store();
  // Case, a missing slash, a trailing slash, a missing extension and the empty key all miss,
  // because find compares keys byte for byte.
  for (const char* key : {"/A.js", "a.js", "/a.js/", "/index", ""}) {
    EXPECT_FALSE(store.contains(key)) << key;
    EXPECT_FALSE(store.read(key).ok()) << key;
  }
}

TEST(AssetStoreTest, AStreamThatDoesNotGiveItsSizeIsAnError) {
  SmallStore small(Files{{"/a.js", "abcdef"}});
  // With room for only three of the six decoded bytes, the decode cannot succeed, and read reports
  // the decompression error.
  small.entries()[0].decoded_size = 3;
  EXPECT_EQ(small.store().read("/a.js").error(), "资源解压失败：/a.js");
}

TEST(AssetStoreTest, TheBuiltInPageDecodesCompletely) {
  const AssetStore& store = AssetStore::embedded();
  ASSERT_TRUE(store.contains("/index.html"));
  // Each entry of the real table must decode to exactly its recorded size.
  for (const EmbeddedAsset& asset : embedded_asset_table()) {
    auto bytes = store.read(asset.key);
    ASSERT_TRUE(bytes.ok()) << asset.key;
    EXPECT_EQ(bytes->bytes.size(), asset.decoded_size) << asset.key;
  }
  const auto page = store.read("/index.html");
  EXPECT_NE(page->bytes.find("<html"), std::string::npos);
}

}  // namespace
}  // namespace quillory
