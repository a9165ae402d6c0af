#pragma once

// Uploaded files go to the workspace's "attachments" folder under a fresh random name,
// with no extension; the name and media type of the upload play no part. The store keeps
// no index of them; recording where one went is the uploading command's business.

#include <string>
#include <string_view>

#include "base/result.h"
#include "storage/file_system.h"

namespace quillory {

struct StoredAttachment {
  std::string relative_path;  // "attachments/<uuid>", always with "/"
  std::string sha256;         // content_hash of the bytes
  bool operator==(const StoredAttachment&) const = default;
};

inline constexpr std::string_view kAttachmentFolderName = "attachments";

// `root` is the connected workspace's root, open. The file is written and flushed through
// the attachments folder opened below it without following a link, and is there, flushed
// with its folder, once the answer comes; after a failure no attachment file is left.
Result<StoredAttachment> save_attachment(FileSystem& fs, const FolderHandle& root,
                                         std::string_view bytes);
// The same below the canonical root path, opened without following a link.
Result<StoredAttachment> save_attachment(FileSystem& fs, std::string_view root,
                                         std::string_view bytes);
Result<StoredAttachment> save_attachment(std::string_view root, std::string_view bytes);

// Deletes the attachment file `name` (a canonical UUID text) in the attachments folder of
// the open `root`, and flushes the folder so that the file does not come back after a
// power cut. A file that is a link, or no regular file, is left alone. A file or folder
// that is not there is no failure once the folder (or the root, when the folder is gone)
// is flushed: a removal tried again after its flush failed is done only then. Error:
// "无法删除附件：" + the system's text (workspace_unavailable), also when a link stands
// where the folder should be.
Status remove_attachment_file(FileSystem& fs, const FolderHandle& root, std::string_view name);

}  // namespace quillory
