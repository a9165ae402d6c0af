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
#include "records/write_outcomes.h"
#include "shapes/mutation_result.h"
#include "state/app_state.h"
#include "storage/attachments.h"
#include "workspace/write_results.h"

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

// After an archive's delete: its file goes once the tombstone is in the folder, and only
// when no other archive of `records` (the snapshot the delete was decided on) names it. A
// queued delete hands the file to remove_replayed_attachments. A committed delete whose
// file could only be queued for removal becomes pending with that removal's id and
// warning; a removal that could not even be queued is the answer's error.
Status release_attachment(AppState& state, const IndexedSnapshot& records, const Uuid& archive_id,
                          std::string_view stored_path, MutationResult<NoData>& deleted);

// The files of queued deletes that the replay has now brought to the folder. Called with
// every replay report; a report names each delete once, and a file goes once, through the
// queue as remove_attachment_for_good takes it. One that could not even be queued is tried
// again at the next call.
void remove_replayed_attachments(WorkspaceService& service, const RetryReport& report);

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
