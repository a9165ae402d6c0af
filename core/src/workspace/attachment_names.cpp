#include "workspace/attachment_names.h"

#include <string>
#include <string_view>

#include "model/entity_type.h"
#include "storage/attachments.h"
#include "storage/path_components.h"
#include "workspace/tombstones.h"

namespace quillory {
namespace {

bool is_or_below(std::string_view path, std::string_view folder) {
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

// Whether the issue leaves the archives, or whether they live, unknown. Any issue of the
// archives folder or of a path below it may hide an archive that names the file: a file
// that cannot be read or decoded, of a later schema or a duplicate id, and a queued row of
// an archive that cannot be read, which the queue overlay reports at its record's path.
// The archives' tombstone folder that cannot be listed, whatever the reason, leaves the
// archives unread; a tombstone that cannot be read leaves its record's life unknown.
bool hides_archives(const ScanIssue& issue) {
  const std::string_view path = issue.path;
  if (is_or_below(path, entity_type_folder(EntityType::Archive))) return true;
  if (path == join_path(kTombstoneRootFolder, entity_type_name(EntityType::Archive))) return true;
  return issue.code == ErrorCode::WorkspaceUnavailable && is_or_below(path, kTombstoneRootFolder);
}

}  // namespace

CommandError attachment_use_unknown(const std::string& reason) {
  return CommandError::unavailable("无法确认附件是否仍被档案引用：" + reason);
}

Result<bool> archive_names_attachment(const WorkspaceSnapshot& snapshot, const Uuid& name,
                                      const std::optional<Uuid>& except) {
  if (snapshot.status == ScanStatus::TombstonesUnreadable) {
    return attachment_use_unknown("墓碑目录无法读取。");
  }
  for (const ScanIssue& issue : snapshot.issues) {
    if (hides_archives(issue)) return attachment_use_unknown(issue.path + "：" + issue.message);
  }
  const std::string stored_path = std::string(kAttachmentFolderName) + "/" + name.to_string();
  const std::string_view archive = entity_type_name(EntityType::Archive);
  for (const DocumentRef& record : snapshot.documents) {
    if (record->envelope.type != archive) continue;
    if (except && record->envelope.id == *except) continue;
    const json::Value* path = json::sorted_find(record->fields, "stored_path");
    if (path != nullptr && path->is_string() && path->as_string() == stored_path) return true;
  }
  return false;
}

}  // namespace quillory
