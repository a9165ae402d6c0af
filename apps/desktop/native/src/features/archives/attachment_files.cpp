#include "features/archives/attachment_files.h"

#include <map>
#include <mutex>
#include <utility>

#include "records/record_readers.h"
#include "storage/path_components.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

constexpr std::string_view kAttachmentFolder = "attachments";
constexpr uint64_t kMaxAttachmentFileBytes = 26'214'400;

bool is_live_archive(const EntityDocument& record) {
  return record.envelope.type == entity_type_name(EntityType::Archive);
}

// Whether an archive other than `except` names the stored path.
bool named_by_other_archive(const IndexedSnapshot& records, std::string_view stored_path,
                            const Uuid* except) {
  for (const DocumentRef& record : records.snapshot().documents) {
    if (!is_live_archive(*record)) continue;
    if (except != nullptr && record->envelope.id == *except) continue;
    if (record_text(*record, "stored_path") == stored_path) return true;
  }
  return false;
}

// The attachment's path below the root. It is looked at and read below the root without
// following a link anywhere, so neither the folder nor the file can lead elsewhere.
std::string attachment_relative_path(const Uuid& name) {
  return join_path(kAttachmentFolder, name.to_string());
}

// Queued deletes whose file goes when the replay reaches the folder: operation id → path;
// and the files whose removal could not even be queued, for the next replay.
struct QueuedRemovals {
  std::mutex mutex;
  std::map<std::string, std::string> paths;
  std::vector<std::string> unsettled;
};
QueuedRemovals& queued_removals() {
  static QueuedRemovals removals;
  return removals;
}

}  // namespace

std::optional<Uuid> attachment_of_path(std::string_view stored_path) {
  const std::string prefix = std::string(kAttachmentFolder) + "/";
  if (!stored_path.starts_with(prefix)) return std::nullopt;
  Result<Uuid, std::string> id = Uuid::parse_canonical(stored_path.substr(prefix.size()));
  if (!id.ok()) return std::nullopt;
  return id.value();
}

Result<StoredAttachment> store_attachment(AppState& state, const std::vector<uint8_t>& bytes) {
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return state.workspace().with_workspace_folder(
      [&](FileSystem& fs, const FolderHandle& root) { return save_attachment(fs, root, view); });
}

Status remove_attachment(AppState& state, std::string_view stored_path) {
  return remove_attachment(state.workspace(), stored_path);
}

Status remove_attachment(WorkspaceService& service, std::string_view stored_path) {
  const std::optional<Uuid> name = attachment_of_path(stored_path);
  if (!name) return {};
  // Removed in the attachments folder opened below the root, and flushed: a deleted file
  // must not come back after a power cut.
  return service.with_workspace_folder([&](FileSystem& fs, const FolderHandle& root) -> Status {
    return remove_attachment_file(fs, root, name->to_string());
  });
}

namespace {

// Removes the file a stored path names, for a record deleted for good, through the
// workspace's queue: at once when the removal reaches the folder and is flushed there;
// otherwise the removal waits in the queue and is retried like a queued write until its
// folder is flushed. Answers its write meta: committed, or pending with the queued
// removal's id and the pending-write warning. Committed for any other path.
Result<WriteMeta> remove_attachment_for_good(WorkspaceService& service,
                                             std::string_view stored_path) {
  const std::optional<Uuid> name = attachment_of_path(stored_path);
  if (!name) return WriteMeta{};
  // The record is gone for good: a file that is not removed now would be left over with
  // nothing naming it, and after a power cut an unflushed removal would bring it back.
  Result<WorkspaceWriteResult> removed =
      service.apply_workspace_mutation(RemoveAttachmentOperation{*name});
  if (!removed.ok()) return std::move(removed).error();
  return attach_pending_warning(std::move(removed).value());
}

}  // namespace

Status release_attachment(AppState& state, const IndexedSnapshot& records, const Uuid& archive_id,
                          std::string_view stored_path, MutationResult<NoData>& deleted) {
  if (!attachment_of_path(stored_path)) return {};
  if (named_by_other_archive(records, stored_path, &archive_id)) return {};
  if (deleted.persistence == Persistence::PendingWorkspace) {
    if (!deleted.operation_id) return {};
    QueuedRemovals& removals = queued_removals();
    std::lock_guard lock(removals.mutex);
    removals.paths[*deleted.operation_id] = std::string(stored_path);
    return {};
  }
  Result<WriteMeta> removed = remove_attachment_for_good(state.workspace(), stored_path);
  if (!removed.ok()) return std::move(removed).error();
  if (removed->persistence == Persistence::PendingWorkspace) {
    deleted.persistence = removed->persistence;
    deleted.operation_id = std::move(removed->operation_id);
    deleted.warnings = std::move(removed->warnings);
  }
  return {};
}

void remove_replayed_attachments(WorkspaceService& service, const RetryReport& report) {
  std::vector<std::string> paths;
  {
    QueuedRemovals& removals = queued_removals();
    std::lock_guard lock(removals.mutex);
    paths = std::move(removals.unsettled);
    removals.unsettled.clear();
    for (const std::string& id : report.committed) {
      auto found = removals.paths.find(id);
      if (found == removals.paths.end()) continue;
      paths.push_back(std::move(found->second));
      removals.paths.erase(found);
    }
  }
  if (paths.empty()) return;
  std::vector<std::string> unsettled;
  // Another archive may have come to name the file while the delete waited.
  Result<IndexedSnapshot> records = IndexedSnapshot::load(service);
  if (!records.ok()) {
    unsettled = std::move(paths);
  } else {
    for (std::string& path : paths) {
      if (named_by_other_archive(*records, path, nullptr)) continue;
      if (!remove_attachment_for_good(service, path).ok()) unsettled.push_back(std::move(path));
    }
  }
  if (unsettled.empty()) return;
  QueuedRemovals& removals = queued_removals();
  std::lock_guard lock(removals.mutex);
  for (std::string& path : unsettled) removals.unsettled.push_back(std::move(path));
}

Result<AttachmentFile> read_attachment(AppState& state, const Uuid& name) {
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  const std::string stored_path = std::string(kAttachmentFolder) + "/" + name.to_string();
  const EntityDocument* archive = nullptr;
  for (const DocumentRef& record : records->snapshot().documents) {
    if (is_live_archive(*record) && record_text(*record, "stored_path") == stored_path) {
      archive = &*record;
      break;
    }
  }
  if (archive == nullptr) return CommandError::internal(std::string(kAttachmentMissing));
  Result<std::string> bytes =
      state.workspace().with_workspace_root([&](FileSystem& fs, const std::string& root) -> Result<std::string> {
        FsResult<std::string> read =
            fs.read_beneath(root, attachment_relative_path(name), kMaxAttachmentFileBytes);
        if (!read.ok()) return CommandError::internal(std::string(kAttachmentMissing));
        return std::move(read).value();
      });
  if (!bytes.ok()) return std::move(bytes).error();
  return AttachmentFile{std::move(bytes).value(), record_optional_text(*archive, "mime_type"),
                        record_optional_text(*archive, "file_name")};
}

}  // namespace quillory
