import { getWorkspaceStatus, openWorkspace } from './workspaceApi';
import type { WorkspaceStatus } from './workspaceStatus';

/**
 * Reads the status again and, when the remembered workspace is still not available, opens its
 * folder anew: the native side reconnects by itself once the folder is back, and opening it
 * covers a folder that came back before its watcher looked. Rejects with what opening rejected
 * with, so that the caller can show why the folder still cannot be reached.
 */
export async function reconnectWorkspace(): Promise<WorkspaceStatus> {
  const status = await getWorkspaceStatus();
  if (status.available || !status.configured || status.path === null) return status;
  return openWorkspace(status.path);
}
