// The workspace's public face below the screens: the workspace operations, the status shape and
// the step helpers that the setup screens and Settings both build on.
export { StepError, type StepAction } from './components/StepError';
export { HeldWritesNotice } from './components/HeldWritesNotice';
export {
  CONFLICT_REASON,
  UNREADABLE_LABEL,
  discardPendingOperation,
  discardQuestion,
  heldCount,
  heldNoticeText,
  heldReason,
  pendingFieldLabel,
  pendingKindLabel,
  pendingOperationLabel,
  pendingRecordLabel,
  shownWrites,
  shownWrittenText,
  usePendingWrites,
  waitsBehindHeld,
} from './api/pendingWrites';
export {
  createWorkspace,
  getPendingOperations,
  getWorkspaceStatus,
  isDesktopShell,
  openWorkspace,
  pickFolder,
  previewWorkspace,
  rescanWorkspace,
  revealWorkspaceFolder,
} from './api/workspaceApi';
export { normalizeWorkspaceStatus, type WorkspaceStatus } from './api/workspaceStatus';
export { joinWorkspacePath } from './api/joinWorkspacePath';
export { defaultWorkspaceName, isDefaultWorkspaceName, isTypedWorkspaceName } from './api/defaultWorkspaceName';
export { describeError } from './api/describeError';
export { isExistingWorkspaceFailure } from './api/stepFailures';
export { reconnectWorkspace } from './api/reconnectWorkspace';
