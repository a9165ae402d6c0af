/*
 * Counts records per kind in a workspace from the names of entries in nine fixed folders, without
 * reading any record. count_workspace_entities lists each folder beneath the root itself.
 * count_kept_entities asks the service for counts from listings it already holds, using the same
 * folders and the same name rule, and maps the answers back to kinds by position. Both leave out
 * any kind with no counted entry.
 */
#include "features/workspace/entity_counts.h"

#include <array>
#include <string>
#include <utility>

#include "storage/utf8_text.h"
#include "workspace/workspace_service.h"

namespace quillory {

namespace {

// Each pair is a kind's name and its folder below the root. This order is the order of kinds in
// the result, and the service's answers are matched to it by index.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kCountedFolders = {{
    {"person", "people"},
    {"organization", "organizations"},
    {"tag", "tags"},
    {"relationship_type", "relationship-types"},
    {"interaction", "interactions"},
    {"project", "projects"},
    {"relationship", "relationships"},
    {"reminder", "reminders"},
    {"archive", "archives"},
}};

// The byte length is taken after lossy UTF-8 conversion. "我.md" is 6 bytes and counts; "a.md" is 4
// bytes and does not.
bool counts_as_record(std::string_view name) {
  const std::string text = utf8_lossy(name);
  return text.size() >= 6 && text.front() != '.';
}

}  // namespace

std::optional<EntityCounts> count_kept_entities(WorkspaceService& service) {
  std::array<std::string_view, kCountedFolders.size()> folders{};
  for (size_t i = 0; i < kCountedFolders.size(); ++i) folders[i] = kCountedFolders[i].second;
  auto counted = service.count_kept_entries(folders, counts_as_record);
  // Both a failed call and a service that keeps no listings give none.
  if (!counted.ok() || !counted->has_value()) return std::nullopt;
  const WorkspaceService::EntryCounts& found = **counted;
  // Answers are matched to kinds by position, so a list of another size cannot be mapped.
  if (found.size() != kCountedFolders.size()) return std::nullopt;
  EntityCounts counts;
  for (size_t i = 0; i < kCountedFolders.size(); ++i) {
    if (found[i] && *found[i] > 0) {
      counts.entries.emplace_back(std::string(kCountedFolders[i].first),
                                  static_cast<int64_t>(*found[i]));
    }
  }
  return counts;
}

EntityCounts count_workspace_entities(FileSystem& fs, std::string_view root) {
  EntityCounts counts;
  for (const auto& [kind, folder] : kCountedFolders) {
    // Listed below the root: a kind's folder that is a link is not looked into.
    FsResult<std::vector<DirEntry>> entries = fs.list_beneath(std::string(root), std::string(folder));
    // A folder that cannot be listed drops only its own kind; the count goes on with the next
    // folder.
    if (!entries.ok()) continue;
    int64_t count = 0;
    for (const DirEntry& entry : *entries) {
      if (counts_as_record(entry.name)) ++count;
    }
    if (count > 0) counts.entries.emplace_back(std::string(kind), count);
  }
  return counts;
}

}  // namespace quillory
