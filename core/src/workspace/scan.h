#pragma once

// Reads a whole workspace folder into a snapshot: the tombstones first, then every entity
// file of the ten entity folders. A damaged file, a stray folder or an unreadable entry
// becomes an issue and the scan goes on with what it can still read; only a workspace
// root that is gone (an unmounted disk, a deleted folder) fails the scan, since an empty
// result would read as "the workspace holds no records".

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/result.h"
#include "model/entity_type.h"
#include "storage/file_system.h"
#include "workspace/scan_cache.h"
#include "workspace/workspace_snapshot.h"

namespace quillory {

inline constexpr std::string_view kWorkspaceUnreachablePrefix = "工作区不可访问：";
inline constexpr std::string_view kManifestUnresolvablePrefix = "无法解析工作区清单：";

// How scan_directory found a folder.
struct ScanFolder {
  enum class State : uint8_t {
    Missing,   // not there, and that was allowed; nothing recorded
    Listing,   // `folder` is its path and `entries` its entries, sorted by name bytes
    Reported,  // unusable; exactly one issue was added
  };
  State state = State::Missing;
  std::string folder;
  std::vector<DirEntry> entries;
};

// Checks one folder for the scan (a real folder below the root, reached through no link)
// and lists it with each entry's own attributes. Issues carry the folder's path relative
// to the root as it was given.
ScanFolder scan_directory(FileSystem& fs, std::string_view root, std::string_view folder,
                          bool missing_ok, std::vector<ScanIssue>& issues);

// The root is still a folder holding the manifest. Errors (workspace_unavailable,
// retryable): "工作区不可访问：" + the system's text when the root is gone, "无法解析工作区清单："
// + the system's text when only its manifest is.
Status check_workspace_root(FileSystem& fs, std::string_view root);

class FolderListings;

// What a scan learnt besides its snapshot, so that a later change of a few files can be
// laid onto that snapshot without walking every record again.
struct ScanTrace {
  // False when the snapshot cannot be brought up to date file by file: a kind's folder
  // was left unread, or an entry could not be looked at.
  bool patchable = false;
  // The ids each kind's tombstones name, by kind slot.
  std::array<std::unordered_set<Uuid, UuidHash>, kAllEntityTypes.size()> tombstones;
  // Id -> the kinds (a bit per slot) whose folder holds a readable record with that id.
  // The first kind in folder order owns the id; the others are duplicates.
  std::unordered_map<Uuid, uint16_t, UuidHash> claims;
  // The id of the readable owner profile, if any: its file is not named after it.
  std::optional<Uuid> profile;
};

// Scans the workspace at the canonical `root`. With a cache, files whose identity has not
// changed since an earlier scan are not read again; with kept listings, folders that did
// not change since are not listed again. The result is the same either way, as long as
// the listings heard of every change. With a trace, what patch_workspace needs is kept in
// it.
Result<WorkspaceSnapshot> scan_workspace(FileSystem& fs, std::string_view root,
                                         ScanCache* cache = nullptr,
                                         FolderListings* listings = nullptr,
                                         ScanTrace* trace = nullptr);
Result<WorkspaceSnapshot> scan_workspace(std::string_view root);

// Brings `previous` (the last snapshot scan_workspace or this function gave with the same
// cache, listings and trace) up to date with the paths that changed since, relative to the
// root, at a cost that follows the change and not the workspace. Every path is handed to
// the listings first. None when only a full scan can tell (a folder came, went or must be
// listed again, an entry cannot be looked at, a kind's tombstones cannot all be read): the
// caller then scans with the same listings, cache and trace. The answer equals what
// scan_workspace would give.
//
// With `take`, the answer takes the records and index out of `previous` instead of
// copying them, which leaves `previous` fit only to be dropped: copying shares every
// record again, and that writes to the memory of each one.
std::optional<Result<WorkspaceSnapshot>> patch_workspace(FileSystem& fs, std::string_view root,
                                                         ScanCache& cache,
                                                         FolderListings& listings,
                                                         ScanTrace& trace,
                                                         WorkspaceSnapshot& previous, bool take,
                                                         const std::set<std::string>& changed);

}  // namespace quillory
