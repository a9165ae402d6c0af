#pragma once

// The listings of the folders a scan reads (the tombstone folders and the entity folders),
// kept between the scans of one connection and brought up to date one changed path at a
// time, so that a scan after a change looks at that change only instead of at every file.
// Whoever keeps them must hear of every change to the folders (the folder watcher's
// journal and the program's own writes); otherwise it clears them before each scan.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "storage/file_system.h"
#include "workspace/scan.h"

namespace quillory {

class FolderListings {
 public:
  // Forgets every listing: the next scan lists every folder again.
  void clear() { kept_.clear(); }
  bool empty() const { return kept_.empty(); }

  // What a change did to the kept listings.
  enum class Effect : uint8_t {
    None,      // it concerns no kept folder
    Entry,     // one entry of a kept, listed folder was replaced, added or dropped
    Relisted,  // at least one folder is listed again at the next scan
  };

  // Something at `relative` below the canonical root changed: a folder ("people",
  // "system/tombstones/person") is listed again at the next scan; a file in a kept folder
  // ("people/<id>.md") is looked at now and its entry replaced, added or dropped.
  // "system/tombstones" (or "system") lists every tombstone folder again.
  Effect changed(FileSystem& fs, std::string_view root, std::string_view relative);

  // The kept folder at `folder` (root joined with its relative path); null when it is not
  // kept, that is when the next scan lists it.
  const ScanFolder* kept(std::string_view folder) const;

  // For the scan: the folder at `folder` (root joined with its relative path) as
  // scan_directory finds it, kept from an earlier call unless it changed since; the issues
  // its look raised are added to `issues` either way.
  const ScanFolder& folder(FileSystem& fs, std::string_view root, std::string_view folder,
                           bool missing_ok, std::vector<ScanIssue>& issues);

 private:
  struct Kept {
    ScanFolder folder;
    std::vector<ScanIssue> issues;
  };
  void drop_below(const std::string& folder);

  // By the folder's full path.
  std::map<std::string, Kept, std::less<>> kept_;
};

}  // namespace quillory
