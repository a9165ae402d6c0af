#pragma once

// Whether an uploaded file is still named by a live archive: a file one names is never
// removed, whoever asks (a delete made now, or one replayed from the queue after another
// program wrote an archive naming the same file).

#include <optional>

#include "base/result.h"
#include "base/uuid.h"
#include "workspace/workspace_snapshot.h"

namespace quillory {

// Whether a live archive of `snapshot` other than `except` names the attachment file
// `name`: its stored_path is exactly "attachments/<name>". A snapshot with any issue of the
// archives folder or a path below it (a file it cannot read or decode, a later schema, a
// duplicate id, a queued archive row it cannot read), or that could not read the tombstones
// that tell which archives live, cannot tell: that is answered as "无法确认附件是否仍被档案
// 引用：" + the reason (workspace_unavailable), so that a removal waits rather than guesses.
Result<bool> archive_names_attachment(const WorkspaceSnapshot& snapshot, const Uuid& name,
                                      const std::optional<Uuid>& except);

// The error of a check that cannot tell, with its reason.
CommandError attachment_use_unknown(const std::string& reason);

}  // namespace quillory
