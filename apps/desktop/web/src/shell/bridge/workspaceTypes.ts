// JSON shapes of the workspace commands, as the native side writes them.

/** Record kind name → number of records; kinds without records are absent. */
export type EntityCounts = Record<string, number>;

export interface NativeWorkspaceStatus {
  configured?: boolean;
  available?: boolean;
  path?: string | null;
  workspace_id?: string | null;
  device_id?: string;
  entity_counts?: EntityCounts;
  last_error?: string | null;
  pending_count?: number;
  last_sync_at?: string | null;
}

export interface WorkspacePreview {
  path: string;
  workspace_id: string;
  format_version: number;
  created_at: string | null;
  counts: EntityCounts;
}

/** One queued write as get_pending_operations lists it (the native shape, printed from its rows). */
export type { PendingOperationView, PendingWriteField } from './generated/commands';

export interface RetryReport {
  committed: string[];
  still_pending: string[];
}

export interface WorkspaceDiagnostic {
  code: string;
  message: string;
  relative_path: string;
}
