#pragma once

#include <optional>
#include <string>

#include "model/envelope.h"

namespace quillory {

// One record as read from its file: envelope, the other top-level keys (sorted by key
// bytes, each once), and the Markdown body of an ".md" file.
struct EntityDocument {
  EntityEnvelope envelope;
  json::Object fields;
  std::optional<std::string> body;
  bool operator==(const EntityDocument&) const = default;
};

// What a conditional write compares against: the envelope revision and the SHA-256 of
// the file's bytes exactly as stored.
struct EntityVersion {
  uint64_t revision = 0;
  std::string content_hash;
  bool operator==(const EntityVersion&) const = default;
};

struct StoredEntity {
  EntityDocument document;
  EntityVersion version;
};

}  // namespace quillory
