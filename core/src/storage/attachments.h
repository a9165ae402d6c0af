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

// `root` is the canonical root of the connected workspace.
Result<StoredAttachment> save_attachment(FileSystem& fs, std::string_view root,
                                         std::string_view bytes);
Result<StoredAttachment> save_attachment(std::string_view root, std::string_view bytes);

}  // namespace quillory
