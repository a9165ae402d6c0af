#include "storage/attachments.h"

#include <cerrno>

#include "base/uuid.h"
#include "storage/atomic_write.h"
#include "storage/workspace_paths.h"

namespace quillory {

namespace {

CommandError folder_error(const OsError& error) {
  return CommandError::unavailable("无法创建附件目录：" + error.text());
}

// Makes the attachments folder in the root when it is missing, and flushes the root after.
// A link of that name is left to ensure_entity_folder, which refuses it; a folder found in
// place gets its flush of the root there too.
Status make_attachment_folder(FileSystem& fs, const FolderHandle& root) {
  const std::string name(kAttachmentFolderName);
  FsResult<FileStat> seen = fs.stat_at(root, name);
  if (seen.ok()) {
    if (seen->type == FileType::Directory || seen->type == FileType::Symlink) return {};
    return folder_error(OsError{EEXIST});
  }
  if (!seen.error().is_not_found()) return folder_error(seen.error());
  FsStatus made = fs.make_folder_at(root, name, 0777);
  // Made by another writer meanwhile: what it is gets checked next.
  if (!made.ok()) {
    if (made.error().code == EEXIST) return {};
    return folder_error(made.error());
  }
  if (FsStatus synced = fs.sync_folder(root); !synced.ok()) return folder_error(synced.error());
  return {};
}

}  // namespace

Result<StoredAttachment> save_attachment(FileSystem& fs, const FolderHandle& root,
                                         std::string_view bytes) {
  if (Status made = make_attachment_folder(fs, root); !made.ok()) return std::move(made).error();
  Result<FolderHandle> folder = ensure_entity_folder(fs, root, kAttachmentFolderName);
  if (!folder.ok()) return std::move(folder).error();
  const std::string name = Uuid::random_v4().to_string();
  Result<CreateOutcome, AtomicWriteFailure> written =
      write_through_temp(fs, *folder, name, bytes, AtomicCommit::Replace);
  if (!written.ok()) {
    // Nobody learns the name of a file whose flush failed: it would only be left over.
    if (written.error().step == AtomicWriteFailure::Step::Sync &&
        fs.remove_file_at(*folder, name).ok()) {
      (void)fs.sync_folder(*folder);
    }
    return atomic_write_error(written.error());
  }
  return StoredAttachment{std::string(kAttachmentFolderName) + "/" + name, content_hash(bytes)};
}

Result<StoredAttachment> save_attachment(FileSystem& fs, std::string_view root,
                                         std::string_view bytes) {
  FsResult<FolderHandle> top = fs.open_folder(std::string(root), LinkPolicy::NoFollow);
  if (!top.ok()) return folder_error(top.error());
  return save_attachment(fs, *top, bytes);
}

Result<StoredAttachment> save_attachment(std::string_view root, std::string_view bytes) {
  return save_attachment(default_file_system(), root, bytes);
}

Status remove_attachment_file(FileSystem& fs, const FolderHandle& root, std::string_view name) {
  auto failed = [](const OsError& error) {
    return CommandError::unavailable("无法删除附件：" + error.text());
  };
  FsResult<FolderHandle> folder = fs.open_folder_at(root, std::string(kAttachmentFolderName));
  // No folder: no attachment to remove, though an earlier removal of ours may have been in
  // it; the root is flushed so that neither comes back. A link in its place (another
  // program may have swapped it in for a moment) is never followed, and nothing was
  // removed: a failure.
  if (!folder.ok()) {
    if (!folder.error().is_not_found()) return failed(folder.error());
    if (FsStatus synced = fs.sync_folder(root); !synced.ok()) return failed(synced.error());
    return {};
  }
  const std::string file(name);
  FsResult<FileStat> seen = fs.stat_at(*folder, file);
  if (!seen.ok() && !seen.error().is_not_found()) return failed(seen.error());
  // A link or anything but a regular file is not the attachment: left alone.
  if (seen.ok() && seen->type != FileType::Regular) return {};
  if (seen.ok()) {
    if (FsStatus removed = fs.remove_file_at(*folder, file);
        !removed.ok() && !removed.error().is_not_found()) {
      return failed(removed.error());
    }
  }
  // Also when the file was gone already: an earlier removal may have failed to flush.
  if (FsStatus synced = fs.sync_folder(*folder); !synced.ok()) return failed(synced.error());
  return {};
}

}  // namespace quillory
