#pragma once

// The errors the workspace service makes itself.

#include <string_view>

#include "base/command_error.h"

namespace quillory {

inline constexpr std::string_view kServiceLockPrefix = "服务锁异常：";
inline constexpr std::string_view kPoisonedLockDetail = "poisoned lock: another task failed inside";

// "服务锁异常：poisoned lock: another task failed inside" (internal): an earlier call
// failed unexpectedly while it held the service, which may have been left half changed.
CommandError lock_poisoned_error();
// "Workspace 未连接。" (workspace_unavailable, retryable).
CommandError not_connected_error();
// "写入完成但缺少 MutationOutcome。" (internal).
CommandError missing_outcome_error();
// "服务锁异常：" + what escaped (internal): the failure that poisons the service.
CommandError service_failure_error(std::string_view detail);

inline constexpr std::string_view kOtherWorkspaceMessage = "工作区清单已属于另一个工作区。";
// "工作区清单已属于另一个工作区。" (validation): the connected folder's manifest now names
// another workspace; nothing may be written into it in this one's name.
CommandError other_workspace_error();

inline constexpr std::string_view kWorkspaceReplacedMessage = "工作区文件夹已被替换。";
// "工作区文件夹已被替换。" (workspace_unavailable, not retryable): the root's path names
// another folder, or a link, since the workspace was connected. Nothing is written or
// queued in its name until the workspace is opened again.
CommandError workspace_replaced_error();

}  // namespace quillory
