/*
 * Keeps uploaded archive files in the workspace's attachments folder, each named by a UUID. Stored
 * paths are mapped back to that UUID before anything is removed. Storing and removing go through
 * the folder the workspace service opens; reading first finds the live archive whose stored path
 * names the file, then reads the file beneath the workspace root with a size cap. The archive
 * record supplies the mime type and file name returned with the bytes.
 */
#include "features/archives/attachment_files.h"

#include <utility>

#include "records/record_readers.h"
#include "storage/path_components.h"
#include "workspace/workspace_service.h"

namespace quillory {
namespace {

constexpr std::string_view kAttachmentFolder = "attachments";
// The most bytes a read of one attachment file may return.
constexpr uint64_t kMaxAttachmentFileBytes = 26'214'400;

// A record counts only if its envelope type is the archive type name.
bool is_live_archive(const EntityDocument& record) {
  return record.envelope.type == entity_type_name(EntityType::Archive);
}

// The attachment's path below the root. It is looked at and read below the root without
// following a link anywhere, so neither the folder nor the file can lead elsewhere.
std::string attachment_relative_path(const Uuid& name) {
  return join_path(kAttachmentFolder, name.to_string());
}

}  // namespace

std::optional<Uuid> attachment_of_path(std::string_view stored_path) {
  const std::string prefix = std::string(kAttachmentFolder) + "/";
  // The match is exact and case-sensitive, so "Attachments/..." or a leading "./" names no
  // attachment.
  if (!stored_path.starts_with(prefix)) return std::nullopt;
  // Only canonical UUID text passes, so "../x" or a UUID followed by "/y" gives none.
  Result<Uuid, std::string> id = Uuid::parse_canonical(stored_path.substr(prefix.size()));
  if (!id.ok()) return std::nullopt;
  return id.value();
}

Result<StoredAttachment> store_attachment(AppState& state, const std::vector<uint8_t>& bytes) {
  // A view over the caller's bytes with no copy; it is valid only during this call.
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return state.workspace().with_workspace_folder(
      [&](FileSystem& fs, const FolderHandle& root) { return save_attachment(fs, root, view); });
}

Status remove_attachment(AppState& state, std::string_view stored_path) {
  return remove_attachment(state.workspace(), stored_path);
}

Status remove_attachment(WorkspaceService& service, std::string_view stored_path) {
  const std::optional<Uuid> name = attachment_of_path(stored_path);
  // A path that names no attachment is a success with nothing removed.
  if (!name) return {};
  // Removed in the attachments folder opened below the root, and flushed: a deleted file
  // must not come back after a power cut.
  return service.with_workspace_folder([&](FileSystem& fs, const FolderHandle& root) -> Status {
    return remove_attachment_file(fs, root, name->to_string());
  });
}

Result<AttachmentFile> read_attachment(AppState& state, const Uuid& name) {
  // The snapshot is loaded anew on each read, so a file is served only while a current record
  // names it.
  Result<IndexedSnapshot> records = IndexedSnapshot::load(state.workspace());
  if (!records.ok()) return std::move(records).error();
  const std::string stored_path = std::string(kAttachmentFolder) + "/" + name.to_string();
  const EntityDocument* archive = nullptr;
  // The first live archive whose stored path equals the file's path is used.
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
