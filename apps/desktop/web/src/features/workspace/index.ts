// The workspace feature's public face: the screens the root shows before the main view, the
// notice it shows when the open workspace goes away, and the workspace operations, status
// shape and step helpers that Settings builds on.
export { ConnectingScreen } from './pages/ConnectingScreen';
export { WorkspaceSetupScreen, type WorkspaceSetupScreenProps } from './pages/WorkspaceSetupScreen';
export { DisconnectedNotice, type DisconnectedNoticeProps } from './components/DisconnectedNotice';
export { StepError, type StepAction } from './components/StepError';
export { useWorkspaceWatch, WORKSPACE_WATCH_INTERVAL_MS } from './hooks/useWorkspaceWatch';
export { useWorkspaceStatusEvents } from './hooks/useWorkspaceStatusEvents';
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
export { defaultWorkspaceName, isDefaultWorkspaceName } from './api/defaultWorkspaceName';
export { isExistingWorkspaceFailure } from './api/stepFailures';
export { reconnectWorkspace } from './api/reconnectWorkspace';
