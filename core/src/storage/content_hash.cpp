/*
 * Computes a stored file's version as the SHA-256 hex digest of its bytes.
 */
#include "storage/content_hash.h"

#include "base/sha256.h"

namespace quillory {

std::string content_hash(std::string_view bytes) { return sha256_hex(bytes); }

}  // namespace quillory
