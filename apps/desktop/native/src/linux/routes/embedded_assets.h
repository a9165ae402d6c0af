#pragma once

// The page's files as the build put them into the executable: one blob of Brotli streams
// (linked in from an assembler file) and a table of where each file's stream lies. Both
// are generated at build time from the page's build output.

#include <cstdint>
#include <span>
#include <string_view>

namespace quillory {

struct EmbeddedAsset {
  std::string_view key;   // "/index.html", "/assets/index-….js", ...
  uint64_t offset = 0;    // of the stream in the blob
  uint64_t size = 0;      // of the stream
  uint64_t decoded_size = 0;
};

// Sorted by key bytes, each key once.
std::span<const EmbeddedAsset> embedded_asset_table();
const unsigned char* embedded_asset_blob();

}  // namespace quillory
