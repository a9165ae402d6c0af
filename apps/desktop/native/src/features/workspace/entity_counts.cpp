#include "features/workspace/entity_counts.h"

#include <array>
#include <string>
#include <utility>

#include "storage/utf8_text.h"

namespace quillory {

namespace {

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

bool counts_as_record(std::string_view name) {
  const std::string text = utf8_lossy(name);
  return text.size() >= 6 && text.front() != '.';
}

}  // namespace

EntityCounts count_workspace_entities(FileSystem& fs, std::string_view root) {
  EntityCounts counts;
  for (const auto& [kind, folder] : kCountedFolders) {
    // Listed below the root: a kind's folder that is a link is not looked into.
    FsResult<std::vector<DirEntry>> entries = fs.list_beneath(std::string(root), std::string(folder));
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
