#pragma once

// Semantic versions (major.minor.patch, an optional pre-release after "-" and optional
// build metadata after "+") and their precedence. The updater offers a release only when
// its version takes precedence over the running one, so the comparison must be exact:
// "1.0.0-rc.1" is older than "1.0.0", and build metadata never makes a version newer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quillory {

struct SemanticVersion {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers, in order
  std::string build;                     // ignored by comparisons
};

// Strict: no leading "v", no leading zeros in numeric parts, no empty identifiers.
Result<SemanticVersion, std::string> parse_semantic_version(std::string_view text);

// <0, 0 or >0 by precedence; build metadata plays no part.
int compare_precedence(const SemanticVersion& a, const SemanticVersion& b);

inline bool is_newer(const SemanticVersion& candidate, const SemanticVersion& running) {
  return compare_precedence(candidate, running) > 0;
}

}  // namespace quillory
