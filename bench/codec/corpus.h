#pragma once

// The benchmark's input: person records as Markdown files and interaction records as JSON
// files, made deterministically and written by the codec itself so that both sides of the
// comparison read files in the stored format.

#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"
#include "model/document.h"

namespace quillory::bench {

struct CorpusFile {
  std::string path;   // relative, e.g. "people/<id>.md"
  std::string bytes;
};

EntityDocument make_person(uint64_t index);
EntityDocument make_interaction(uint64_t index);

// Encodes `count` documents of each kind and writes them under `root` (cleared first):
// people/*.md and interactions/*.json.
Result<void, std::string> write_corpus(const std::filesystem::path& root, size_t count);

// Reads every file of one folder under `root` into memory, sorted by name.
Result<std::vector<CorpusFile>, std::string> read_folder(const std::filesystem::path& root,
                                                         const std::string& folder);

}  // namespace quillory::bench
