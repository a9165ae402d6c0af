#pragma once

// Making a new workspace, or opening or making one in a given folder. A new workspace gets
// the folder tree, a fresh manifest and the owner's profile, and is then connected,
// remembered and watched like an opened one. A folder that already holds a manifest is
// never given a new one: that would turn it into another workspace under the feet of every
// device that syncs it.

#include <string>
#include <string_view>

#include "base/result.h"
#include "features/workspace/workspace_status.h"
#include "shapes/mutation_result.h"

namespace quillory {

class AppState;

inline constexpr std::string_view kFallbackWorkspaceName = "羽笺";
inline constexpr std::string_view kBadWorkspaceNameMessage =
    "仓库名称必须是一个文件夹名称，不能包含路径分隔符，也不能是“.”或“..”。";
inline constexpr std::string_view kExistingManifestMessage =
    "该文件夹已经是羽笺仓库，请直接打开它。";
inline constexpr std::string_view kRootLocationMessage = "不能把文件系统根目录用作仓库。";
inline constexpr std::string_view kEmptyLocationMessage = "请选择仓库所在的文件夹。";

// Creates the workspace `name` inside `parent_path` and opens it. `name` must be one
// folder name; a folder that already holds a manifest is refused (validation).
Result<MutationResult<WorkspaceStatus>> create_workspace(std::string parent_path, std::string name,
                                                         AppState& state);

// Opens the workspace at `path` when its manifest exists, else creates one in exactly that
// folder. A manifest that cannot be looked at is workspace_unavailable, not a reason to
// make a new one; the file system root is refused.
Result<MutationResult<WorkspaceStatus>> initialize_workspace(std::string path, AppState& state);

}  // namespace quillory
