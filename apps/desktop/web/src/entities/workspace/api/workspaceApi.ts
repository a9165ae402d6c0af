// The thin workspace operations of the setup screen, the root and Settings. None of them turns
// a rejection into the page's error type: callers receive what the shell rejected with.
import {
  desktopBridge,
  guardError,
  invokeCommand,
  unwrapMutationResult,
  type ArgsOf,
  type NativeWorkspaceStatus,
  type PendingOperationView,
  type WorkspacePreview,
} from '../../../shell/bridge';
import { translateText } from '../../../shell/i18n/language';
import { normalizeWorkspaceStatus, type WorkspaceStatus } from './workspaceStatus';

export async function getWorkspaceStatus(): Promise<WorkspaceStatus> {
  if (desktopBridge() === null) throw guardError(false);
  return normalizeWorkspaceStatus(await invokeCommand('get_workspace_status', {}));
}

export function previewWorkspace(path: string): Promise<WorkspacePreview> {
  return invokeCommand('preview_workspace', { path });
}

type WorkspaceMutation = 'create_workspace' | 'open_workspace';

export async function runWorkspaceMutation<K extends WorkspaceMutation>(command: K, args: ArgsOf<K>): Promise<WorkspaceStatus> {
  const result: unknown = await invokeCommand<WorkspaceMutation>(command, args);
  return normalizeWorkspaceStatus(unwrapMutationResult(result) as NativeWorkspaceStatus | null);
}

export function createWorkspace(parentPath: string, name: string): Promise<WorkspaceStatus> {
  return runWorkspaceMutation('create_workspace', { parentPath, name });
}

export function openWorkspace(path: string): Promise<WorkspaceStatus> {
  return runWorkspaceMutation('open_workspace', { path });
}

export async function rescanWorkspace(): Promise<WorkspaceStatus> {
  return normalizeWorkspaceStatus(await invokeCommand('rescan_workspace', {}));
}

/** Resolves with null; rejects with the native text. */
export async function revealWorkspaceFolder(path: string): Promise<null> {
  const bridge = desktopBridge();
  if (bridge === null) throw guardError(true);
  await bridge.invoke('open_workspace_in_finder', { path });
  return null;
}

/** The writes still waiting in the native queue. */
export function getPendingOperations(): Promise<PendingOperationView[]> {
  return invokeCommand('get_pending_operations', {});
}

/**
 * The chosen folder, or null when the user cancels. The chooser is the program's own window,
 * out of the page's translator's reach: its title is put in the page's language here.
 */
export async function pickFolder(title: string): Promise<string | null> {
  const bridge = desktopBridge();
  if (bridge === null) throw guardError(true);
  const chosen = await bridge.pickFolder({ title: translateText(title) });
  return typeof chosen === 'string' && chosen !== '' ? chosen : null;
}

export { isDesktopShell } from '../../../shell/bridge';
