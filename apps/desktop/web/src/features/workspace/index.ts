// The workspace feature's public face: the screens the root shows before the main view and the
// notice it shows when the open workspace goes away.
export { ConnectingScreen } from './pages/ConnectingScreen';
export { WorkspaceSetupScreen, type WorkspaceSetupScreenProps } from './pages/WorkspaceSetupScreen';
export { DisconnectedNotice, type DisconnectedNoticeProps } from './components/DisconnectedNotice';
export { useWorkspaceWatch, WORKSPACE_WATCH_INTERVAL_MS } from './hooks/useWorkspaceWatch';
export { useWorkspaceStatusEvents } from './hooks/useWorkspaceStatusEvents';
