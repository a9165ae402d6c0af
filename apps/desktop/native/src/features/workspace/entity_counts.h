#pragma once

// How many records of each kind a workspace folder holds, judged by the entries of the
// kinds' folders alone: no record is read, so a large or damaged workspace is counted as
// quickly as a small one.

#include <optional>
#include <string_view>

#include "features/workspace/workspace_status.h"
#include "storage/file_system.h"

namespace quillory {

class WorkspaceService;

// Kinds in a fixed order (person, organization, tag, relationship_type, interaction,
// project, relationship, reminder, archive; the owner profile is not counted). An entry
// counts when its name, as text, is at least 6 bytes long and does not begin with "." (the
// store's temporary files do). A folder that cannot be listed, is a link or lies behind
// one, or holds no counted entry, leaves its kind out. Never fails.
EntityCounts count_workspace_entities(FileSystem& fs, std::string_view root);

// The same answer for the connected workspace from the folder listings the service keeps
// for its snapshots, without listing a folder again; none when the service keeps none or
// cannot answer, and the caller then counts with count_workspace_entities.
std::optional<EntityCounts> count_kept_entities(WorkspaceService& service);

}  // namespace quillory
