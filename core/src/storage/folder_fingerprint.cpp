/*
 * Builds and compares fingerprints, which are maps from each file's full path to a hash of the
 * attributes its listing gives. fingerprint_folder and fingerprint_file apply the same rules:
 * hidden names and folders are left out, and unreadable attributes are hashed by path. A single
 * file can therefore be compared against a stored entry without a new listing. diff_fingerprints
 * walks both maps, sorts the changes while the paths are still full, and only then strips the
 * root.
 */
#include "storage/folder_fingerprint.h"

#include <cerrno>
#include <algorithm>
#include <utility>
#include <vector>

#include "model/entity_type.h"
#include "storage/path_components.h"
#include "storage/siphash.h"

namespace quillory {

void fingerprint_folder(FileSystem& fs, const std::string& root, std::string_view folder,
                        Fingerprint& out) {
  auto entries = fs.list_beneath(root, std::string(folder));
  // A folder that cannot be listed adds nothing, and no error is passed on.
  if (!entries) return;
  const std::string base = join_path(root, folder);
  for (const DirEntry& entry : entries.value()) {
    // Hidden names include the temporary files of atomic writes, which are never complete.
    if (entry.name.empty() || entry.name.front() == '.') continue;
    // Keys are full paths: the root, then the folder, then the name.
    const std::string path = join_path(base, entry.name);
    // An entry whose attributes cannot be read keeps a stable hash while that lasts.
    if (entry.error) {
      // Once the attributes become readable again, the key switches to the metadata hash, and a
      // diff reports it as Modified.
      out.emplace(path, siphash13(path));
      continue;
    }
    // Folders are skipped, not descended into, so only files directly in the folder count.
    if (entry.stat.type == FileType::Directory) continue;
    out.emplace(path, file_metadata_hash(entry.stat));
  }
}

std::optional<uint64_t> fingerprint_file(FileSystem& fs, const std::string& root,
                                         std::string_view relative) {
  const size_t slash = relative.rfind('/');
  // The name is what follows the last slash. For "people/.a.md.tmp" it is ".a.md.tmp", which is
  // dropped as a listing would drop it.
  const std::string_view name = slash == std::string_view::npos ? relative : relative.substr(slash + 1);
  if (name.empty() || name.front() == '.') return std::nullopt;
  // The entry's own attributes, so the result matches the entry a listing would give.
  FsResult<FileStat> stat = fs.stat_beneath(root, std::string(relative));
  if (!stat.ok()) {
    // Gone, or its folder is no plain folder below the root (which a listing would not
    // enter either).
    const int code = stat.error().code;
    if (stat.error().is_not_found() || code == ELOOP || code == EXDEV) return std::nullopt;
    // Any other failure is treated like an entry whose attributes could not be read: the hash of
    // its full path, as fingerprint_folder stores it.
    return siphash13(join_path(root, relative));
  }
  // Folders never appear in a fingerprint, so none is returned.
  if (stat->type == FileType::Directory) return std::nullopt;
  return file_metadata_hash(*stat);
}

namespace {

// Splits on every slash and keeps empty pieces: "a//b" gives a, "", b, and "/w" gives "", w.
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) {
      parts.push_back(path.substr(start));
      return parts;
    }
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
}

// Component by component, each compared as unsigned bytes: "a/b" sorts before "a-x/b"
// although '-' is a smaller byte than '/'.
bool path_less(std::string_view a, std::string_view b) {
  const auto left = components(a);
  const auto right = components(b);
  // "a" is a prefix of "a-x", so "a/b" sorts first. Whole strings would instead compare '/'
  // against '-'.
  return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

std::string relative_to(const std::string& root, const std::string& path) {
  // A root already ending in a slash, such as "/", is used as is, so "/people/a.md" becomes
  // "people/a.md".
  const std::string prefix = !root.empty() && root.back() == '/' ? root : root + "/";
  // The path must start with the whole prefix and be longer than it. "/w2/..." does not start with
  // "/w/" and stays whole.
  if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
    return path.substr(prefix.size());
  }
  return path;
}

}  // namespace

uint64_t file_metadata_hash(const FileStat& stat) {
  // With fixed keys the hash is the same in every run, so fingerprints taken by different
  // processes can be compared.
  SipHasher13 hasher(0, 0);
  // Each field is widened to 64 bits and written little-endian in this order. Changing the order
  // or a width changes every hash.
  hasher.write_u64_le(static_cast<uint64_t>(stat.type));
  hasher.write_u64_le(stat.size);
  hasher.write_u64_le(static_cast<uint64_t>(stat.mtime_ns));
  hasher.write_u64_le(static_cast<uint64_t>(stat.ctime_ns));
  hasher.write_u64_le(stat.dev);
  hasher.write_u64_le(stat.ino);
  return hasher.finish();
}

Fingerprint fingerprint_entity_folders(FileSystem& fs, const std::string& root) {
  Fingerprint out;
  // The folders are added one after another into the same map.
  for (EntityType type : kAllEntityTypes) fingerprint_folder(fs, root, entity_type_folder(type), out);
  return out;
}

WorkspaceChangeBatch diff_fingerprints(const Fingerprint& before, const Fingerprint& after,
                                       const std::string& root) {
  WorkspaceChangeBatch changes;
  // Paths in after that are new become Created, and paths whose hash changed become Modified.
  for (const auto& [path, hash] : after) {
    auto old = before.find(path);
    if (old == before.end()) {
      changes.push_back({WorkspaceChangeKind::Created, path});
    } else if (old->second != hash) {
      changes.push_back({WorkspaceChangeKind::Modified, path});
    }
  }
  // Paths missing from after become Removed.
  for (const auto& [path, hash] : before) {
    if (!after.contains(path)) changes.push_back({WorkspaceChangeKind::Removed, path});
  }
  // The sort runs on full paths, before they are made relative.
  std::stable_sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) {
    return path_less(a.path, b.path);
  });
  for (auto& change : changes) change.path = relative_to(root, change.path);
  return changes;
}

}  // namespace quillory
