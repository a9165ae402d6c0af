#pragma once

// A fingerprint is one look at the files of the ten entity folders: each file's full path
// with a hash of its bytes. Two fingerprints taken apart in time give the changes between.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "storage/file_system.h"
#include "storage/workspace_change.h"

namespace quillory {

// Full path of a file -> hash of its length and bytes (or of its path when unreadable).
using Fingerprint = std::map<std::string, uint64_t>;

// SipHash-1-3 with keys 0 over the length as 8 little-endian bytes, then the bytes.
uint64_t file_content_hash(std::string_view bytes);

// Lists each entity folder under root without descending. Folders that cannot be listed,
// entries that cannot be examined, names beginning with "." and folders are left out; a
// link to a folder is kept as a file. Never fails: what cannot be seen just is not there.
Fingerprint fingerprint_entity_folders(FileSystem& fs, const std::string& root);

// What changed from `before` to `after`: Created, Modified and Removed, ordered by path
// component by component, with paths made relative to root (a path outside root stays
// whole). Empty when nothing changed.
WorkspaceChangeBatch diff_fingerprints(const Fingerprint& before, const Fingerprint& after,
                                       const std::string& root);

}  // namespace quillory
