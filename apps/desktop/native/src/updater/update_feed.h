#pragma once

// The update feed: one JSON document that names the newest release, e.g.
//   {"name": "Quillory", "version": "1.1.0", "notes": "…", "pub_date": "2025-01-01T00:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://…", "signature": "<.minisig in Base64>"}}}
// A release is offered only when its version takes precedence over the running one; the
// package of this platform is needed only then.

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "updater/semantic_version.h"

namespace quillory {

struct OfferedUpdate {
  std::string current_version;  // the running version, as text
  std::string version;          // the offered version, as the feed wrote it
  std::optional<std::string> date;   // "pub_date"
  std::optional<std::string> notes;  // "notes", plain text
  std::string url;                   // the package of this platform
  std::string signature;             // its .minisig text in Base64
};

// The feed's key for the platform this program was built for, e.g. "linux-x86_64".
std::string_view build_platform_key();

// None when the feed's version is not newer than `running`.
Result<std::optional<OfferedUpdate>, std::string> read_update_feed(
    std::string_view json_text, const SemanticVersion& running, std::string_view running_text,
    std::string_view platform);

}  // namespace quillory
