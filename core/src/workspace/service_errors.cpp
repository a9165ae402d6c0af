/*
 * Builds the workspace service's own CommandError values from the message constants in its header;
 * lock_poisoned_error goes through service_failure_error, so both begin with kServiceLockPrefix.
 */
#include "workspace/service_errors.h"

#include <string>

namespace quillory {

CommandError lock_poisoned_error() { return service_failure_error(kPoisonedLockDetail); }

CommandError not_connected_error() { return CommandError::unavailable("Workspace 未连接。"); }

CommandError missing_outcome_error() {
  return CommandError::internal("写入完成但缺少 MutationOutcome。");
}

CommandError service_failure_error(std::string_view detail) {
  return CommandError::internal(std::string(kServiceLockPrefix) + std::string(detail));
}

CommandError other_workspace_error() {
  return CommandError::validation(std::string(kOtherWorkspaceMessage));
}

CommandError workspace_replaced_error() {
  // Built with the constructor so that the error code and the false retryable flag are set
  // explicitly.
  return CommandError(ErrorCode::WorkspaceUnavailable, std::string(kWorkspaceReplacedMessage),
                      false);
}

}  // namespace quillory
