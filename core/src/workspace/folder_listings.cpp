/*
 * Keeps each scanned folder's listing and issues in a map keyed by full path. folder() fills the
 * map lazily, and kept() looks without listing. changed() either drops a folder and everything
 * below it, so the next folder() call lists it again, or stats one file and splices that file's
 * entry into its parent's name-sorted entries.
 */
#include "workspace/folder_listings.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "storage/path_components.h"
#include "workspace/tombstones.h"

namespace quillory {
namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Since the map is sorted, every key under "folder/" sits together from lower_bound onward. For
// example, "r/people" drops "r/people/a" but not "r/peoples".
void FolderListings::drop_below(const std::string& folder) {
  kept_.erase(folder);
  const std::string prefix = folder + "/";
  auto at = kept_.lower_bound(prefix);
  while (at != kept_.end() && starts_with(at->first, prefix)) at = kept_.erase(at);
}

FolderListings::Effect FolderListings::changed(FileSystem& fs, std::string_view root,
                                               std::string_view relative) {
  if (relative.empty()) {
    clear();
    return Effect::Relisted;
  }
  // Above the tombstone root, everything below it goes.
  if (starts_with(kTombstoneRootFolder, relative) &&
      (relative.size() == kTombstoneRootFolder.size() ||
       kTombstoneRootFolder[relative.size()] == '/')) {
    // Reached when relative is the tombstone root or one of its ancestor folders, such as
    // "system", never a longer name that only shares its letters.
    drop_below(join_path(root, kTombstoneRootFolder));
    return Effect::Relisted;
  }
  const std::string full = join_path(root, relative);
  // A kept folder itself changed.
  if (kept_.contains(full)) {
    drop_below(full);
    return Effect::Relisted;
  }
  // The parent is everything before the last slash and the entry name is what follows. For
  // example, "r/people/a.md" gives "r/people" and "a.md".
  const size_t slash = full.rfind('/');
  auto parent = kept_.find(std::string_view(full).substr(0, slash));
  // A file of a folder that is not kept, or not listed (missing, refused): nothing to
  // bring up to date, or the folder is listed again anyway.
  if (parent == kept_.end()) return Effect::None;
  ScanFolder& folder = parent->second.folder;
  // A kept folder that did not list has no entries to patch, so it is dropped and listed anew.
  if (folder.state != ScanFolder::State::Listing) {
    kept_.erase(parent);
    return Effect::Relisted;
  }
  DirEntry entry;
  entry.name = full.substr(slash + 1);
  FsResult<FileStat> stat = fs.stat_beneath(std::string(root), std::string(relative));
  if (!stat.ok()) {
    const int code = stat.error().code;
    // The folder on the way is no longer a plain folder: it is listed again.
    if (code == ELOOP || code == EXDEV || code == ENOTDIR) {
      kept_.erase(parent);
      return Effect::Relisted;
    }
    // ENOENT means the file is gone and leaves the entry unset; any other error is kept on the
    // entry for the scan to see.
    if (code != ENOENT) entry.error = stat.error();
  } else {
    entry.stat = *stat;
  }
  std::vector<DirEntry>& entries = folder.entries;
  // The entries must stay sorted by name, so one binary search finds the slot to replace, insert
  // or erase.
  auto at = std::lower_bound(entries.begin(), entries.end(), entry.name,
                             [](const DirEntry& e, const std::string& name) { return e.name < name; });
  const bool present = at != entries.end() && at->name == entry.name;
  const bool gone = !stat.ok() && stat.error().code == ENOENT;
  if (gone) {
    if (present) entries.erase(at);
  } else if (present) {
    *at = std::move(entry);
  } else {
    entries.insert(at, std::move(entry));
  }
  return Effect::Entry;
}

const ScanFolder* FolderListings::kept(std::string_view folder) const {
  auto found = kept_.find(folder);
  return found == kept_.end() ? nullptr : &found->second.folder;
}

const ScanFolder& FolderListings::folder(FileSystem& fs, std::string_view root,
                                         std::string_view folder, bool missing_ok,
                                         std::vector<ScanIssue>& issues) {
  auto found = kept_.find(folder);
  if (found == kept_.end()) {
    Kept kept;
    // The issues are stored beside the listing so that later cached calls still report them below.
    kept.folder = scan_directory(fs, root, folder, missing_ok, kept.issues);
    found = kept_.emplace(std::string(folder), std::move(kept)).first;
  }
  issues.insert(issues.end(), found->second.issues.begin(), found->second.issues.end());
  return found->second.folder;
}

}  // namespace quillory
