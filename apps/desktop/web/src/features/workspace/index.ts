// The workspace feature's public face: the screens the root shows before the main view, and
// the workspace operations and status shape that Settings builds on.
export { ConnectingScreen } from './pages/ConnectingScreen';
export { WorkspaceSetupScreen, type WorkspaceSetupScreenProps } from './pages/WorkspaceSetupScreen';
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
