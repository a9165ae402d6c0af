#pragma once

// Reads a whole workspace folder into a snapshot: the tombstones first, then every entity
// file of the ten entity folders. A damaged file, a stray folder or an unreadable entry
// becomes an issue and the scan goes on with what it can still read; only a workspace
// root that is gone (an unmounted disk, a deleted folder) fails the scan, since an empty
// result would read as "the workspace holds no records".

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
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

// Scans the workspace at the canonical `root`. With a cache, files whose identity has not
// changed since an earlier scan are not read again; with kept listings, folders that did
// not change since are not listed again. The result is the same either way, as long as
// the listings heard of every change.
Result<WorkspaceSnapshot> scan_workspace(FileSystem& fs, std::string_view root,
                                         ScanCache* cache = nullptr,
                                         FolderListings* listings = nullptr);
Result<WorkspaceSnapshot> scan_workspace(std::string_view root);

}  // namespace quillory
