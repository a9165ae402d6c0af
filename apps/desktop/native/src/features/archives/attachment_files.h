#pragma once

// The files of uploaded archives in the workspace's "attachments" folder. Only a path of
// exactly "attachments/<canonical uuid>" names an attachment: a record written by another
// tool may hold any text there, and no such text may lead a read or a removal anywhere
// else. The folder and the file must be what they seem: a link in their place is refused.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/uuid.h"
#include "records/record_index.h"
#include "state/app_state.h"
#include "storage/attachments.h"

namespace quillory {

inline constexpr std::string_view kAttachmentMissing = "附件不存在。";

// The attachment a stored path names: none unless it is exactly "attachments/" followed by
// a canonical UUID text.
std::optional<Uuid> attachment_of_path(std::string_view stored_path);

// Stores the bytes of an upload in the connected workspace.
Result<StoredAttachment> store_attachment(AppState& state, const std::vector<uint8_t>& bytes);

// Removes the file a stored path names; nothing for any other path or a file already gone.
Status remove_attachment(AppState& state, std::string_view stored_path);
Status remove_attachment(WorkspaceService& service, std::string_view stored_path);

// An attachment as the page reads it.
struct AttachmentFile {
  std::string bytes;
  std::optional<std::string> mime_type;
  std::optional<std::string> file_name;
};

// The file of the archive whose stored path names `name`: kAttachmentMissing (internal)
// when no archive names it, or the file is gone, is no regular file or lies behind a link.
Result<AttachmentFile> read_attachment(AppState& state, const Uuid& name);

}  // namespace quillory
