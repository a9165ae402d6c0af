import type { EntityCounts, NativeWorkspaceStatus } from '../../../shell/bridge';

/** The workspace status with every field present, whatever the native object held. */
export interface WorkspaceStatus {
  configured: boolean;
  available: boolean;
  path: string | null;
  workspace_id: string | null;
  device_id: string;
  pending_count: number;
  last_sync_at: string | null;
  last_error: string | null;
  counts?: EntityCounts;
}

function textOrNull(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

export function normalizeWorkspaceStatus(native: NativeWorkspaceStatus | null | undefined): WorkspaceStatus {
  const source: NativeWorkspaceStatus = native ?? {};
  const pending = Number(source.pending_count ?? 0);
  const status: WorkspaceStatus = {
    configured: source.configured === true,
    available: source.available === true,
    path: textOrNull(source.path),
    workspace_id: textOrNull(source.workspace_id),
    device_id: typeof source.device_id === 'string' ? source.device_id : '',
    pending_count: Number.isFinite(pending) ? pending : 0,
    last_sync_at: textOrNull(source.last_sync_at),
    last_error: textOrNull(source.last_error),
  };
  if (source.entity_counts !== undefined && source.entity_counts !== null) status.counts = source.entity_counts;
  return status;
}
