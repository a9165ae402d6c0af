#pragma once

// A fingerprint is one look at the files of the ten entity folders: each file's full path
// with a hash of what its folder entry says of it. Two fingerprints taken apart in time give
// the changes between. No file is ever opened: a look costs one listing per folder however
// large the files are, and a hostile file (a link, a FIFO, a terabyte) costs no more than
// any other.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "storage/file_system.h"
#include "storage/workspace_change.h"

namespace quillory {

// Full path of a file -> hash of its entry's attributes (or of its path when they cannot
// be read).
using Fingerprint = std::map<std::string, uint64_t>;

// SipHash-1-3 with keys 0 over the type, size, modification and change times in
// nanoseconds, device and inode: any write, rename over the file or change of its
// attributes changes it.
uint64_t file_metadata_hash(const FileStat& stat);

// Lists each entity folder below root without descending and without following a link: an
// entity folder that is a link, or lies behind one, is not looked into, and a link inside
// a folder is an entry like any other, judged by its own attributes. Folders that cannot
// be listed, names beginning with "." and folders are left out. Never fails: what cannot
// be seen just is not there.
Fingerprint fingerprint_entity_folders(FileSystem& fs, const std::string& root);

// The same for one folder below root ("people"), added to `out`.
void fingerprint_folder(FileSystem& fs, const std::string& root, std::string_view folder,
                        Fingerprint& out);

// The hash one file below root ("people/<id>.md") would have in a fingerprint, or none
// when a fingerprint would not hold it.
std::optional<uint64_t> fingerprint_file(FileSystem& fs, const std::string& root,
                                         std::string_view relative);

// What changed from `before` to `after`: Created, Modified and Removed, ordered by path
// component by component, with paths made relative to root (a path outside root stays
// whole). Empty when nothing changed.
WorkspaceChangeBatch diff_fingerprints(const Fingerprint& before, const Fingerprint& after,
                                       const std::string& root);

}  // namespace quillory
