#pragma once

// Runs the Node peer (peer/run.js) over the written corpus and reads its timings.

#include <filesystem>
#include <string>

#include "base/result.h"

namespace quillory::bench {

struct PeerTimings {
  double markdown_ms = 0;  // gray-matter over people/*.md
  double json_ms = 0;      // JSON.parse over interactions/*.json
  size_t markdown_files = 0;
  size_t json_files = 0;
  std::string node_version;
};

Result<PeerTimings, std::string> run_peer(const std::filesystem::path& peer_dir,
                                          const std::filesystem::path& data_dir, size_t runs);

}  // namespace quillory::bench
