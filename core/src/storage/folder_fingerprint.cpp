#include "storage/folder_fingerprint.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "model/entity_type.h"
#include "storage/path_components.h"
#include "storage/siphash.h"

namespace quillory {
namespace {

void add_folder(FileSystem& fs, const std::string& folder, Fingerprint& out) {
  auto names = fs.list_dir(folder);
  if (!names) return;
  for (const std::string& name : names.value()) {
    // Hidden names include the temporary files of atomic writes, which are never complete.
    if (name.empty() || name.front() == '.') continue;
    const std::string path = join_path(folder, name);
    auto attributes = fs.lstat(path);
    if (!attributes) continue;
    if (attributes->type == FileType::Directory) continue;
    // A link is followed, but the read refuses anything that is not a regular file, so a
    // FIFO or device behind a link can never stall the thread.
    auto bytes = fs.read_file(path, LinkPolicy::Follow);
    // An unreadable file keeps a stable hash while it stays unreadable, so it shows up
    // as modified exactly when it turns unreadable and again when it turns readable.
    const uint64_t hash = bytes ? file_content_hash(bytes.value()) : siphash13(path);
    out.emplace(path, hash);
  }
}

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
  return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

std::string relative_to(const std::string& root, const std::string& path) {
  const std::string prefix = !root.empty() && root.back() == '/' ? root : root + "/";
  if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
    return path.substr(prefix.size());
  }
  return path;
}

}  // namespace

uint64_t file_content_hash(std::string_view bytes) {
  SipHasher13 hasher(0, 0);
  hasher.write_u64_le(bytes.size());
  hasher.write(bytes);
  return hasher.finish();
}

Fingerprint fingerprint_entity_folders(FileSystem& fs, const std::string& root) {
  Fingerprint out;
  for (EntityType type : kAllEntityTypes) {
    add_folder(fs, join_path(root, entity_type_folder(type)), out);
  }
  return out;
}

WorkspaceChangeBatch diff_fingerprints(const Fingerprint& before, const Fingerprint& after,
                                       const std::string& root) {
  WorkspaceChangeBatch changes;
  for (const auto& [path, hash] : after) {
    auto old = before.find(path);
    if (old == before.end()) {
      changes.push_back({WorkspaceChangeKind::Created, path});
    } else if (old->second != hash) {
      changes.push_back({WorkspaceChangeKind::Modified, path});
    }
  }
  for (const auto& [path, hash] : before) {
    if (!after.contains(path)) changes.push_back({WorkspaceChangeKind::Removed, path});
  }
  std::stable_sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) {
    return path_less(a.path, b.path);
  });
  for (auto& change : changes) change.path = relative_to(root, change.path);
  return changes;
}

}  // namespace quillory
