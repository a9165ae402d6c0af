#pragma once

// Whether an entity write must be refused because its record was deleted.

#include <string_view>

#include "base/result.h"
#include "base/uuid.h"
#include "model/entity_type.h"
#include "storage/file_system.h"

namespace quillory {

// True when "system/tombstones/<kind name>/<id>.json" below the open `root` is a
// valid tombstone of that record. Only that one file is read, so a stray or damaged file
// of another name in the folder does not hold up the writes of the whole kind. Errors:
// those of the tombstone folders (workspace_unavailable), and, for the record's own
// tombstone file, "无法确认 <kind name> 墓碑状态：" + the reason with the reason's code: a
// damaged tombstone is corrupt_data, which no retry can mend.
Result<bool> entity_is_tombstoned(FileSystem& fs, const FolderHandle& root, EntityType kind,
                                  const Uuid& id);

}  // namespace quillory
